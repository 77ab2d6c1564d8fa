// Exact texts of the signal models and audio files, shared by the code and its tests.
#pragma once

namespace AudioTexts {

// "{0}" the size asked for.
constexpr const char* InvalidFFTSize = "The FFT size {0} is not a power of two from 1 to 65536.";
// The stated range stops at half of the FFT size's limit: 2^15 = 32768 here against 2^16 = 65536
// there. 1 counts as a power of two (2^0), so it is inside the range, while 0 is outside it.
constexpr const char* InvalidFrameSize = "The frame size {0} is not a power of two from 1 to 32768.";
// The harmonics generator's analysis of a loaded sample; "{0}" the pitch in Hz, "{1}" the period.
constexpr const char* SampleAnalyzed =
    "Sample analyzed successfully.\nDetected pitch {0}Hz, length of a period {1} samples";
// These constants are pointers with internal linkage, so each source file that includes the header
// has its own. Compare the characters, not the addresses, when a test checks which text was
// reported.
constexpr const char* SampleTooShort = "Sample not loaded or too short.";
// Unlike SampleAnalyzed this has no placeholder, so there is no pitch or period to pass with it.
constexpr const char* PitchNotDetected = "Unable to detect sample pitch.";
constexpr const char* UnknownSignalWindowType = "Unknown signal window type.";

// Waveform images.
constexpr const char* BitmapNotInitialized = "Bitmap is not initialized.";

// Envelope computer.
constexpr const char* InvalidControlPointType = "Invalid control point type.";

// Descriptions of the envelope point types, by type.
constexpr const char* EnvelopeTypeDescriptions[12] = {
    "Fastest, minimal curvature freedom.",
    "Fast, average curvature freedom.",
    "Very slow, very high curvature freedom.",
    "Normal speed, curvature adjustable in both axes.",
    "Double curved shape.",
    "Fast, no curvature, provides smooth connection between neighboring segments.",
    "Fast, no curvature, provides smooth connection between neighboring segments.",
    "Stairs-like image, curvature controls number of stairs.",
    "Pulses, curvature controls number of pulses.",
    "Saw, curvature controls number of saw teeth.",
    "Triangles, curvature controls number of triangles.",
    "Sines, curvature controls number of waves.",
};

// Labels at a segment's curve handle: a curvature in percent, the two of a free curve, and the
// repetitions of the periodic types 7 to 11 (one and more).
constexpr const char* CurvaturePercent = "{0}%";
// The percent signs are plain characters after the placeholders, so the numbers must already be in
// percent: 25 and 50 give "25% x 50%", while 0.25 would read as a quarter of one percent.
constexpr const char* FreeCurvaturePercent = "{0}% x {1}%";
// Indexed by the envelope type minus 7: type 7 gives entry 0, "1 stair", and type 11 gives entry
// 4, "1 wave". Types below 7 have no entry, so the type must be checked before the subtraction.
// The number is already part of the text.
constexpr const char* RepetitionOne[5] = {"1 stair", "1 pulse", "1 tooth", "1 triangle", "1 wave"};
// Same index as RepetitionOne, but the number is not included: the leading space separates it from
// the word, so 3 followed by entry 0 reads "3 stairs". The two arrays and the last five type
// descriptions share one order and have to change together.
constexpr const char* RepetitionMany[5] = {" stairs", " pulses", " teeth", " triangles", " waves"};

// The graph editor's description, through YTranslate with an empty context.
constexpr const char* GraphEditorName = "Graph editor";
// Unlike the usage texts below, this sentence carries no markup.
constexpr const char* GraphEditorDescription = "Graph editor will show and edit one or more graphs.";
constexpr const char* GraphEditorZoomersUsage =
    "<control>Zoomers</control> below and on the right control zoom and position of the view.";
// The compiler joins the pieces with nothing in between, so a space at a break has to be inside
// the quotes: "Alt + " and "right button double click" become "Alt + right button double click".
// That break lies inside a <control> pair, which a new line split must leave intact.
constexpr const char* GraphEditorWheelUsage =
    "<control>Mouse wheel</control> zooms in or out. Alternatively you can zoom in using <control>Alt + "
    "right button double click</control> and out using <control>Alt + left button double click</control>. "
    "You can also use keyboard <control>numbers 0 to 9</control> to quickly set zoom level.";
// The opening tag is in the first piece and its closing tag in the second, so the pieces make
// balanced markup only when joined in this order.
constexpr const char* GraphEditorRectangleUsage =
    "<control>Drag a rectangle using the left mouse button while "
    "holding Alt</control> zooms into the selected rectangle if "
    "possible.";
// The gesture differs from the zoom rectangle's only by the added Ctrl. Both texts describe the
// same left button drag, so a change of the modifier keys in the editor affects the two of them.
constexpr const char* GraphEditorScrollUsage =
    "<control>Drag using the left mouse button while holding Alt and Ctrl</control> to scroll the view. This "
    "is not possible when zoomed all the way out.";

// The envelope graph's usage lines, through YTranslate with an empty context.
constexpr const char* EnvelopeGraphUsage[6] = {
    "<control>Left mouse button</control> can be used to select points. If there is a <i>point</i>, you can "
    "move it (or the entire selection) by dragging it. If there is a <i>curvature circle</i>, you can setup "
    "tension by dragging it. If there is a <i>line</i>, you can drag both edge points of it. If there is a "
    "<i>smoothing controller</i>, you can drag its size. Hold <control>Shift</control> to drag more "
    "accurately. Hold <control>Ctrl</control> to create a new point and remove any points above or below.",
    "<control>Left mouse button double click</control> can be used to create a new point. If there is a "
    "<i>point</i>, it will be removed instead. If there is a <i>curvature circle</i>, zero tension will be "
    "set. If there is a <i>smoothing controller</i>, zero size will be set.",
    "<control>Right mouse button</control> shows a context menu relevant to object under the cursor or the "
    "entire selection. Hold <control>Ctrl</control> to create or remove any points above or below.",
    "<control>Middle mouse button</control> drag creates a new point and removes any points above or below. "
    "It "
    "is equal to holding Ctrl and dragging using left mouse button.",
    "<control>Mouse wheel</control> over a point modifies its smoothing controller. If the point is "
    "selected, "
    "the entire selection is modified.",
    "<control>Ctrl+A</control> selects all points. <control>Delete</control> deletes all selected points.",
};
// The envelope graph's value label while dragging: the rubber band's corners ("{0}, {1}" the start's
// x and y texts, "{2}, {3}" the end's) and a dragged segment's two points.
constexpr const char* EnvelopeBandStatus = "{0}, {1}\n{2}, {3}";
// Each placeholder takes the whole text of a point, so there are two arguments, where
// EnvelopeBandStatus needs four because it places x and y separately. The line break puts the
// points under each other.
constexpr const char* EnvelopeSegmentStatus = "A = {0}\nB = {1}";
// The axis divisions popup: the entry that removes the divisions.
constexpr const char* AxisDivisionsDisable = "Disable";

// The envelope point menu: its id, captions ("{0}" the number of points), and the ids, captions and
// help texts of its rows, through YTranslate with an empty context.
namespace EnvelopeMenu {
// The nested namespace lets short names such as Id repeat elsewhere. Qualify them at the place of
// use: StepSequencer is a string in here but a namespace directly in AudioTexts, so using
// directives for both make the bare name ambiguous.
constexpr const char* Id = "EnvelopeMenu";
// The three captions are whole sentences rather than one pattern, because the wording changes with
// the number: a single point would otherwise read "Properties of 1 points". Only CaptionSome has a
// placeholder; with 3 it gives "Properties of 3 points".
constexpr const char* CaptionAll = "Properties of all points";
constexpr const char* CaptionOne = "Point properties";
constexpr const char* CaptionSome = "Properties of {0} points";

// Rows follow a pattern of id, caption and help. The id is what code finds a row by, so it has to
// stay fixed when the caption is reworded or translated.
constexpr const char* DrawingModeId = "DrawingMode";
constexpr const char* DrawingMode = "Drawing mode";
constexpr const char* DrawingModeHelp =
    "Drawing mode hides smoothing and curvatures and lets you draw the shape.";
// The id and the caption have the same characters but different roles. They are separate constants
// so that a new caption leaves the id as it was.
constexpr const char* LockedId = "Locked";
constexpr const char* Locked = "Locked";
constexpr const char* LockedHelp = "Locked points cannot be moved or changed.";
// The id is the caption with its spaces removed, "Snap to grid X" to "SnaptogridX", which is why
// the inner words start with small letters. The other rows do not all follow this: "StepSequencer"
// has a capital S inside.
constexpr const char* SnapXId = "SnaptogridX";
constexpr const char* SnapX = "Snap to grid X";
constexpr const char* SnapYId = "SnaptogridY";
constexpr const char* SnapY = "Snap to grid Y";
// The text names no axis, so it fits the X row as well as the Y row, and there is no separate help
// constant for either.
constexpr const char* SnapHelp = "In snap to grid mode most operations are moved to the nearest grid.";
constexpr const char* SnapMenuId = "Menu";
constexpr const char* InsertId = "Insert";
constexpr const char* Insert = "Insert point";
constexpr const char* InsertHelp = "Creates a point at mouse position.";
constexpr const char* StepSequencerId = "StepSequencer";
constexpr const char* StepSequencer = "Step sequencer";
constexpr const char* StepSequencerHelp = "Generates the envelope from step sequencer.";
constexpr const char* DistributeId = "Distribute";
constexpr const char* Distribute = "Distribute points";
constexpr const char* DistributeHelp = "Makes all points equally spaced.";
constexpr const char* RandomizeId = "Randomize";
constexpr const char* Randomize = "Randomize";
// This tells the user that X stays as it is. An operation that also moved points sideways would
// contradict it.
constexpr const char* RandomizeHelp = "Modifies Y coordinates slightly.";
constexpr const char* ClearId = "Clear";
// The constant is called ClearPoints, although its id is the plain "Clear", to tell it from
// ClearCurvature and ClearSmoothing further down.
constexpr const char* ClearPoints = "Clear points";
constexpr const char* ClearPointsHelp = "Deletes all points.";
constexpr const char* CurvatureId = "Curvature";
constexpr const char* Curvature = "Curvature";
constexpr const char* SelectorId = "Value";
// No id constant of its own stands beside this caption, unlike most rows above; the same goes for
// ClearSmoothing.
constexpr const char* ClearCurvature = "Clear curvature";
constexpr const char* ClearCurvatureHelp = "Makes the curvature default value, thus straight line.";
constexpr const char* SmoothingId = "Smoothing";
constexpr const char* Smoothing = "Smoothing";
constexpr const char* LockSidesId = "LockSides";
constexpr const char* LockSides = "Lock sides";
// Lock sides and Proportional are two separate settings by their texts: this one makes the factors
// of the two sides equal, while the other takes the size of the area from the smaller side.
constexpr const char* LockSidesHelp = "If enabled smoothing factor will be equal on both sides.";
constexpr const char* ProportionalId = "Proportional";
constexpr const char* Proportional = "Proportional";
constexpr const char* ProportionalHelp =
    "If enabled the smoothing area size will be defined by the smaller side.";
// The id says "Smoothness" where the caption says "smoothing". The id cannot be derived from the
// caption, so use the constant.
constexpr const char* FasterSmoothnessId = "FasterSmoothness";
constexpr const char* FasterSmoothness = "Faster smoothing";
constexpr const char* FasterSmoothnessHelp =
    "Enables slightly faster algorithm, which can however often cause unnecessary curving.";
constexpr const char* ClearSmoothing = "Clear smoothing";
// The text equates a length of zero with smoothing being off. The graph's double click on a
// smoothing controller is described the same way, as setting zero size.
constexpr const char* ClearSmoothingHelp = "Makes the smoothing length zero, thus disabled.";

// Where failures other than YException are reported from.
constexpr const char* ConstructorPlace = "YEnvelopeGraphMenu::YEnvelopeGraphMenu";
// These places are written out by hand and not taken from the compiler's function name. Renaming a
// method of YEnvelopeGraphMenu therefore leaves the old name in the reports until its text here is
// changed too.
constexpr const char* ExecuteMenuPlace = "YEnvelopeGraphMenu::ExecuteMenu";
constexpr const char* OnGlobalChangePlace = "YEnvelopeGraphMenu::OnGlobalChange";
constexpr const char* OnCurvatureChangePlace = "YEnvelopeGraphMenu::OnCurvatureChange";
constexpr const char* OnSmoothnessCheckChangePlace = "YEnvelopeGraphMenu::OnSmoothnessCheckChange";
constexpr const char* OnLockChangePlace = "YEnvelopeGraphMenu::OnLockChange";
constexpr const char* OnLockSidesChangePlace = "YEnvelopeGraphMenu::OnLockSidesChange";
constexpr const char* OnProportionalChangePlace = "YEnvelopeGraphMenu::OnProportionalChange";
constexpr const char* OnDistributePlace = "YEnvelopeGraphMenu::OnDistribute";
constexpr const char* OnRandomizePlace = "YEnvelopeGraphMenu::OnRandomize";
constexpr const char* OnClearCurvaturePlace = "YEnvelopeGraphMenu::OnClearCurvature";
constexpr const char* OnClearSmoothingPlace = "YEnvelopeGraphMenu::OnClearSmoothing";
constexpr const char* OnStepSequencerPlace = "YEnvelopeGraphMenu::OnStepSequencer";
constexpr const char* OnAxisDivisionsPlace = "YEnvelopeGraphMenu::OnAxisDivisions";
} // namespace EnvelopeMenu

// The envelope editors: the graph editor's id in the window and in the control, and what the
// window's clipboard buttons name (the format, its file type text and file type word).
namespace EnvelopeEditor {
// Differs from ControlGraphId only in the case of the first letter, so the two must not be swapped
// where names are compared exactly.
constexpr const char* GraphId = "graph";
constexpr const char* ControlGraphId = "Graph";
// Equal to FileTypeText in content only. This one names the format of the data, so rewording the
// file type's text must not alter it, or data stored under the old format name would no longer
// match.
constexpr const char* ClipboardFormat = "Envelope";
constexpr const char* FileTypeText = "Envelope";
constexpr const char* FileTypeWord = "yenvelope";
} // namespace EnvelopeEditor

// The step sequencer editor: ids, captions (through YTranslate with an empty context) and the
// attributes of its preset items.
namespace StepSequencer {
// The longer id keeps this editor apart from EditorId. GeneratorEditor::StepSequencerId repeats
// the text of EditorId as a separate literal, so a change to one does not reach the other.
constexpr const char* EnvelopeEditorId = "EnvelopeStepSequencerEditor";
constexpr const char* EditorId = "StepSequencerEditor";
constexpr const char* Caption = "Step sequencer";
constexpr const char* CountId = "Count";
constexpr const char* CountLabel = "Number of steps";
// The id has the same text as the settings key GeneratorKeys::StepBaseLowest, while the caption
// describes the option in the user's words.
constexpr const char* BaseId = "StepBaseLowest";
constexpr const char* Base = "Base on 0%";
constexpr const char* GraphId = "graph";
constexpr const char* TypesId = "Types";
// An id is made by adding a suffix to this prefix; a suffix of 3, for example, gives "Type3".
// TypesId is the prefix with an "s" added, so it cannot collide with a numbered id, but a search
// by prefix alone would find it too.
constexpr const char* TypeIdPrefix = "Type";
constexpr const char* RandomValuesId = "RandomValues";
constexpr const char* RandomValues = "Random values";
constexpr const char* RandomShapesId = "RandomShapes";
constexpr const char* RandomShapes = "Random shapes";
// The count is where presets and settings differ: a preset item uses "Count", while the
// generator's settings use "StepItemCount". "Item" and "Types" are spelled the same in both, so
// copying between the two needs a translation of the count's name only.
constexpr const char* PresetCount = "Count";
constexpr const char* PresetItem = "Item";
constexpr const char* PresetTypes = "Types";
} // namespace StepSequencer

// The advanced signal generator window: ids, captions and help texts (through YTranslate with an
// empty context).
namespace AdvancedWindow {
// The id speaks of a shape editor while the caption says "Advanced settings". Look the window up
// by the id, not by its title.
constexpr const char* WindowId = "AdvancedShapeEditor";
constexpr const char* Caption = "Advanced settings";
constexpr const char* ContainerId = "Container";
constexpr const char* CustomSampleId = "CustomSample";
constexpr const char* CustomSample = "Custom sample";
constexpr const char* CustomSampleHelp =
    "<name>Custom sample panel</name> contains paramters of the custom sample you can load and mix with "
    "the other sources.";
constexpr const char* DepthId = "Depth";
constexpr const char* Depth = "Depth";
constexpr const char* LoadId = "Load";
constexpr const char* Load = "Load sample";
constexpr const char* ShapeId = "Shape";
constexpr const char* Shape = "Shape";
constexpr const char* ShapeHelp = "<name>Shape panel</name> contains paramters modifying shape of the signal.";
constexpr const char* PhaseId = "Phase";
constexpr const char* Phase = "Phase";
constexpr const char* SkewId = "Skew";
constexpr const char* Skew = "Skew";
constexpr const char* FullSkewId = "FullSkew";
constexpr const char* FullSkew = "Full skew";
constexpr const char* HalveId = "Halve";
constexpr const char* Halve = "Halve";
constexpr const char* HarmonicsId = "Harmonics";
constexpr const char* Harmonics = "Harmonics";
constexpr const char* HarmonicsHelp =
    "<name>Harmonics panel</name> lets you add separate harmonics of the original signal.";
// After the harmonic's number: the id of its phase tracker.
constexpr const char* HarmonicPhaseSuffix = "phase";
// This graph moves positions and AmplitudeTransform maps values. A point at X 0.5 and Y 0.2 here
// makes the middle of the target signal take the source signal at 0.2.
constexpr const char* TransformId = "Transform";
constexpr const char* Transform = "Shape transformation";
constexpr const char* TransformHelp =
    "<name>Shape transformation graph</name> lets you perform arbitrary modification on the graph shape. Y "
    "axis represents position in the source signal attached to position in the target signal.";
// Here X is the original value and Y the result, so a point at X 0.5 and Y 0.2 turns a level of
// 0.5 into 0.2, wherever in the period it occurs. A straight diagonal changes nothing.
constexpr const char* AmplitudeTransformId = "AmplitudeTransform";
constexpr const char* AmplitudeTransform = "Amplitude transformation";
constexpr const char* AmplitudeTransformHelp =
    "<name>Amplitude transformation graph</name> lets you perform arbitrary modification on the graph "
    "amplitude. X axis represents original values, Y axis defines resulting values.";
// Not a settings key: the settings hold the switches of the two graphs apart, as TransformEnable
// and AmplitudeTransformEnable.
constexpr const char* EnabledId = "Enabled";
// The file dialog that picks a custom sample; its state is shared with the harmonics generator's.
constexpr const char* AudioFileDialogId = "AudioFileAnalysis";
// The caption belongs to this use of the dialog; HarmonicsWindow::AnalyseCaption is the other one.
// They differ although the dialog's state is shared.
constexpr const char* LoadCaption = "Load custom sample";
constexpr const char* AudioFiles = "Audio files";
// Extensions stand without dots or spaces, separated by semicolons. This is a list of its own, not
// built from the Extension constants below, which also include "aif" and "yaf"; a format added to
// the loader does not appear here by itself.
constexpr const char* AudioFileExtensions = "wav;mp3;flac";
} // namespace AdvancedWindow

// The harmonics generator window.
namespace HarmonicsWindow {
constexpr const char* WindowId = "YSignalGeneratorHarmonicsGenerator";
constexpr const char* Caption = "Harmonics generator";
constexpr const char* Help = "<name>Harmonics generator</name> is a powerful tool, that can generate various harmonics-based timbres and even analyze a sample file and extract harmonics from it.";
constexpr const char* GeneratorId = "Generator";
constexpr const char* Generator = "Generator";
constexpr const char* GeneratorHelp = "<name>Generator panel</name> contains parameters of the harmonics generator. The parameters tweak the harmonics that the generator creates, so that you can shape the timbre step by step. None of them changes the structure of the harmonics completely, only the <name>Random seed</name> button does that.";
// "Natural" harmonics in these texts are the octaves, numbers 1, 2, 4, 8 and so on. The 3rd
// harmonic therefore counts as disharmonic here, although it is a whole multiple of the
// fundamental. The scale has its neutral point at 0% and reverses the preference below it.
constexpr const char* HarmonicityId = "Harmonicity";
constexpr const char* Harmonicity = "Harmonicity";
constexpr const char* HarmonicityHelp = "<name>Harmonicity</name> controls the ratio between natural harmonics and those, which sound disharmonically. Natural harmonics are the octaves of the fundamental, they make the sound pure and musical, while the other harmonics add colour and roughness to it. At 100% only the octaves are allowed, so the generated timbre is as harmonic as it can be. Lower values allow more and more disharmonic harmonics to appear in the timbre, which makes it richer, but also less musical. At 0% all frequencies are allowed with the same probability, so the generator does not prefer any of them. Values below 0% prefer the disharmonic harmonics, so the natural ones become rare and the timbre sounds metallic, bell-like or noisy. Try small changes first, the results differ a lot.";
// Neutral at 0% and signed like Harmonicity: negative values darken the timbre and positive ones
// brighten it, so a control for it needs both directions.
constexpr const char* SlopeId = "Slope";
constexpr const char* Slope = "Slope";
constexpr const char* SlopeHelp = "<name>Slope</name> defines the amount of higher harmonics compared to lower ones. At 0% all harmonics have the same level on average. Values below 0% attenuate the higher harmonics, so the timbre becomes darker and softer. Values above 0% make the higher harmonics louder, so the timbre becomes brighter and sharper.";
constexpr const char* FullnessId = "Fullness";
constexpr const char* Fullness = "Fullness";
constexpr const char* FullnessHelp = "<name>Fullness</name> controls the number of generated harmonics. With values around 0% the resulting timbers will contain only a few harmonics making the sound clear. Higher values increase number of harmonics making the timbre rich.";
constexpr const char* FundamentalMinimumId = "FundamentalMinimum";
constexpr const char* FundamentalMinimum = "Fundamental minimum";
constexpr const char* FundamentalMinimumHelp = "<name>Fundamental minimum</name> controls the minimum level of the fundamental (1st harmonic). Most sounds have the fundamental very strong as it carries the pitch.";
// A button's id, not a settings key. The settings store the seed itself under GeneratorKeys::Seed.
constexpr const char* NewSeedId = "NewSeed";
constexpr const char* NewSeed = "Random seed";
constexpr const char* NewSeedHelp = "<name>Random seed button</name> generates a new series of harmonics. Pressing this button will create a whole new timbre.";
// The stage comes last in the chain: the generator and the analyzer each make harmonics, Sample
// ratio mixes them, and the result is processed here. The parameters therefore act on both
// sources, not on the generator's harmonics alone.
constexpr const char* PostProcessorId = "PostProcessor";
constexpr const char* PostProcessor = "Post-processor";
constexpr const char* PostProcessorHelp = "<name>Post-processor panel</name> contains parameters of the harmonics post-processor. The harmonics generator and the sample analyzer first create their harmonics, which are mixed together by the <name>Sample ratio</name>. The mixed harmonics then pass through the post-processor, which can sharpen them, add noise, clean, compress and harmonize them.";
// The five parameters from here to Harmonize stand in the order of GeneratorKeys::PostProcess. The
// ids are the bare words; the settings keys put "PostProcess." in front, so "Sharpen" is stored as
// "PostProcess.Sharpen".
constexpr const char* SharpenId = "Sharpen";
constexpr const char* Sharpen = "Sharpen";
constexpr const char* SharpenHelp = "<name>Sharpen</name> is a sort of soft compression/expanding unit. Values below 0% increase the level of silent harmonics, while values above 0% increase their level.";
constexpr const char* NoiseId = "Noise";
constexpr const char* Noise = "Noise";
constexpr const char* NoiseHelp = "<name>Noise</name> defines amount of noise added to the timbre. Noise can make the results dirty providing much richer timbres.";
constexpr const char* CleanId = "Clean";
constexpr const char* Clean = "Clean";
constexpr const char* CleanHelp = "<name>Clean</name> controls the threshold of a gate. It basically attenuates or removes harmonics below this level making the output cleaner.";
constexpr const char* CompressId = "Compress";
constexpr const char* Compress = "Compress";
constexpr const char* CompressHelp = "<name>Compress</name> smallers dynamic range of the harmonics by increasing levels of the silent ones, but keeping levels of the loud ones.";
constexpr const char* HarmonizeId = "Harmonize";
constexpr const char* Harmonize = "Harmonize";
constexpr const char* HarmonizeHelp = "<name>Harmonize</name> creates additional higher harmonics from existing ones. This is especially useful to transform rich dirty disharmonic timbres into similarly rich but more harmonic timbres.";
constexpr const char* SampleAnalyzerId = "SampleAnalyzer";
constexpr const char* SampleAnalyzer = "Sample analyzer";
// Two things are stored with different lifetimes: the path, which needs the file at the same place
// to be analyzed again, and the harmonics already extracted, which remain without the file.
constexpr const char* SampleAnalyzerHelp = "<name>Sample analyzer panel</name> contains paramters of the sample analyzer. The analyzer is off while no sample is loaded. Only the path of the sample is stored with the settings, not the sample itself, so the analysis works on the same computer only. The harmonics generated from the sample stay in the settings until you change them.";
// The ends of the range switch a source off: 0% leaves the generator alone and 100% the analyzer
// alone. Both sources contribute only in between.
constexpr const char* SampleRatioId = "SampleRatio";
constexpr const char* SampleRatio = "Sample ratio";
constexpr const char* SampleRatioHelp = "<name>Sample ratio</name> controls the ratio between the harmonics generator and the sample analyzer. When this is 0% the sample analyzer is disabled. When this is 100% the harmonics generator is disabled.";
constexpr const char* LoadFileId = "File";
constexpr const char* LoadFile = "Load file";
constexpr const char* LoadFileHelp = "<name>Load file button</name> lets you select a sample file to analyzer.";
constexpr const char* LogId = "Log";
constexpr const char* SampleId = "Sample";
constexpr const char* Sample = "Sample";
constexpr const char* SampleHelp = "<name>Sample graph</name> shows the analyzed sample and contains a position mark which shows the position in the sample which is analyzed and the harmonics are extracted from. You can drag this vertical line to specify this position.";
// The id carries the word "Sample" that the caption leaves out, so it is not the caption's text.
constexpr const char* PeriodId = "SamplePeriod";
constexpr const char* Period = "Period";
constexpr const char* PeriodHelp = "<name>Period graph</name> shows the image of one period of the analyzed signal.";
constexpr const char* AnalyseCaption = "Analyse audio file";
} // namespace HarmonicsWindow

// The signal generator editor.
namespace GeneratorEditor {
constexpr const char* ModeId = "ModeNormal";
// The ids of the two modes share the beginning "Mode", yet the constants are named differently:
// ModeId holds "ModeNormal", not a name for the mode setting, whose key is GeneratorKeys::Mode.
constexpr const char* HarmonicsPanelId = "ModeHarmonics";
constexpr const char* TrackersId = "Trackers";
constexpr const char* ShapeId = "Shape";
constexpr const char* EnvelopeDepthId = "EnvelopeDepth";
constexpr const char* StepDepthId = "StepDepth";
constexpr const char* SmoothnessId = "Smoothness";
constexpr const char* EditId = "edit";
constexpr const char* AdvancedId = "Advanced";
constexpr const char* ViewerId = "Viewer";
constexpr const char* CountId = "Count";
constexpr const char* GeneratorId = "Generator";
constexpr const char* RandomId = "Random";
constexpr const char* MagnitudesId = "Magnitudes";
constexpr const char* PhasesId = "Phases";
constexpr const char* ShapeMenuId = "SignalTypeMenu";
// Written entirely in small letters, unlike most ids around it. Use the constant rather than
// typing the id in the usual mixed case.
constexpr const char* EnvelopeEditorId = "signalenvelopeeditor";
constexpr const char* StepSequencerId = "StepSequencerEditor";
constexpr const char* TypeAttribute = "type";
// The same text as GeneratorKeys::Shape, the key of the main shape, and not the same as ShapeId,
// which is "Shape".
constexpr const char* StateValue = "value";

constexpr const char* MainShape = "Main shape";
constexpr const char* CustomShape = "Custom shape";
constexpr const char* StepSequencer = "Step sequencer";
constexpr const char* Smoothness = "Smoothness";
constexpr const char* Edit = "Edit";
constexpr const char* Advanced = "Advanced";
constexpr const char* Count = "Count";
constexpr const char* Randomize = "Randomize";
constexpr const char* EditSignalShape = "Edit signal shape";
constexpr const char* Presets = "Presets";
constexpr const char* PresetsDescription = "Shows preset manager window.";
constexpr const char* RandomizeDescription = "Generates random settings using presets.";

constexpr const char* ShapeButtonHelp = "<name>Shape button</name> lets you edit shape of the oscillator. This is especially advantageous for low-frequency oscillators, where the shape matters despite it doesn't have any physical meaning.";
// The <img> tag puts the button's icon where other help texts have its name. The conversion is
// described as approximate, since a limited number of harmonics cannot reproduce every shape;
// sharp edges lose the most.
constexpr const char* ConvertButtonHelp = "<name><img icon=down> button</name> converts current shape into harmonic-based representation. Note that since the number of harmonics is limited, the result will not perfectly resemble the original shape.";
constexpr const char* HarmonicsButtonHelp = "<name>Harmonics button</name> lets you edit levels and phases of individual harmonics. This is especially advantageous for high-frequency oscillators, hence sound generators.";
constexpr const char* GeneratorHelp = "<name><img icon=process> button</name> shows a powerful harmonics generator, which can create unlimited number of various timbres and even analyze a sample and extract harmonics from it.";
// The closing tag does not match its opening one; the text stands as it is.
constexpr const char* RandomHelp = "<name>Randomize button</name> selects random parameters for the harmonics generator, so you can use it to instantly get a random sound character. Hold <control>Ctrl</ctrl> to slightly modify existing generator settings instead of completely changing them.";
// Harmonics are counted from 1. With a bar index that starts at 0, the highlighted octaves 1, 2, 4
// and 8 are the bars 0, 1, 3 and 7.
constexpr const char* MagnitudesHelp = "<name>Magnitudes graph</name> contains levels of the individual harmonics. Highlighted bars are octaves, thus 1st, 2nd, 4th, 8th etc.";
constexpr const char* PhasesHelp = "<name>Phases graph</name> contains phases of the individual harmonics. Highlighted bars are octaves, thus 1st, 2nd, 4th, 8th etc.";

constexpr const char* Name = "Signal-generator editor";
// The number of shapes is written out as a word, so adding or removing a base shape makes this
// sentence untrue without any error from the compiler.
constexpr const char* Description = "Signal-generator is an incredible way to select a custom shape. It offers sixteen predefined shapes, which you can pick from the shape menu that a right click on the picture of the waveform opens. The main shape tracker moves smoothly between neighbouring shapes, so you can blend any two of those. When none of those fits, draw a custom shape as an envelope and mix it in using its depth. The step sequencer adds a sequence of steps, each with a level and a shape of its own. Smoothing softens its sharp edges and corners. The advanced features include a custom sample loaded from an audio file, shape operations such as the phase and the skew, harmonic copies and transformations of both the shape and the amplitude.";

// The loader refuses a "type" that names none of the sixteen base shapes.
constexpr const char* UnknownShape = "Unknown signal generator shape \"{0}\".";
} // namespace GeneratorEditor

// Audio files. Every text passes through YTranslate with an empty context.

// The WAV, AIFF, YAF and MPEG readers throw this prefix followed by one of their texts (code 256).
constexpr const char* InvalidFileContents = "Invalid file contents. ";

// WAV.
constexpr const char* NoWaveHeader = "No WAVe header found.";
// The reader puts InvalidFileContents in front, and that prefix ends with a space: the full
// message is "Invalid file contents. The stream is not a RIFF standard file." Texts after the
// prefix therefore start without a space.
constexpr const char* NotRiffFile = "The stream is not a RIFF standard file.";
constexpr const char* NotWaveFile = "Note a WAVe file.";
constexpr const char* NoChunkIdentifier = "No chunk identifier found.";
constexpr const char* NoFormatChunk = "No format chunk found.";
constexpr const char* InvalidFormatTag = "Invalid WAVe file format tag contents.";
// A missing length and a bad one have separate texts: this is for a length that could not be
// found, InvalidDataChunkLength for one that was found but cannot be right.
constexpr const char* NoDataChunkLength = "No data chunk length found.";
constexpr const char* InvalidDataChunkLength = "Invalid data chunk length.";
// RIFF chunks carry an identifier and a length, and the length is the only way past a chunk that
// the reader does not understand. Without it the next chunk cannot be located, so the failure
// concerns even data that would be ignored.
constexpr const char* NoUnknownChunkLength = "No unknown chunk length found.";
constexpr const char* CouldNotLoadWavSamples = "Could not load WAV samples.";

// AIFF (a short header read throws the stream's incomplete-read error instead).
constexpr const char* NotAiffFile = "The stream is not an AIFF standard file.";
constexpr const char* CouldNotLoadAiffSamples = "Could not load AIFF samples.";

// YAF.
constexpr const char* NoYafHeader = "No YAF header found.";
// For a header that is present but wrong; NoYafHeader is for one that is not there.
constexpr const char* InvalidYafHeader = "Invalid YAF header.";
// Names no format, unlike the WAV and AIFF counterparts, so the message alone does not tell which
// kind of file was being read.
constexpr const char* CouldNotLoadSamples = "Could not load samples.";

// MPEG.
constexpr const char* MpegStreamHeaderError = "MPEG stream header error.";
// Concerns MPEG audio carried inside a WAVE file, so the outer file can be in order while the
// header within it is not.
constexpr const char* InvalidMpegHeader = "Invalid MPEG header in WAVe file.";
constexpr const char* ErrorInitializingMpegDecoder = "Error initializing MPEG decoder.";
constexpr const char* ErrorDecompressingMpeg = "Error decompressing MPEG stream.";

// Our own texts after the prefix: header values that the buffer cannot hold or that contradict
// the file.
constexpr const char* UnsupportedChannels = "Unsupported number of channels.";
// A WAV or AIFF header can state bit depths that the sample buffer has no form for, so a value may
// be legal in the file and still be refused.
constexpr const char* UnsupportedBits = "Unsupported number of bits per sample.";
constexpr const char* InvalidSampleRate = "Invalid sample rate.";
// Differs from NoFormatChunk: the chunk exists, but has too few bytes for the fields that the
// samples depend on.
constexpr const char* FormatChunkTooShort = "The format chunk is too short.";
// The format chunk tells the number of channels and bits per sample. Sample bytes that come before
// it cannot be divided into samples, so the order of the chunks matters.
constexpr const char* DataBeforeFormat = "Sample data found before the format chunk.";
constexpr const char* InvalidChunkSize = "Invalid chunk size.";
// A limit of the buffer and not necessarily damage in the file, though the message still begins
// with the prefix about invalid contents.
constexpr const char* TooManySamples = "Too many samples for one buffer.";

// FLAC: code 0 and no prefix.
constexpr const char* ErrorAllocatingFlacDecoder = "Error allocating flac decoder.";
// The FLAC texts follow the stages of decoding: creating the decoder, initializing it, loading the
// file. Code that recognizes bad audio files by the prefix or by code 256 does not catch these.
constexpr const char* ErrorInitializingFlacDecoder = "Error initializing flac decoder.";
constexpr const char* CouldNotLoadFlac = "Could not load flac file.";

// The buffer and the file loader (code 0).
constexpr const char* InvalidSourceBitrate = "Invalid source bitrate.";
// The full stop belongs to the text, so pass the bare name: "ogg" gives "Unknown audio format
// ogg."
constexpr const char* UnknownAudioFormat = "Unknown audio format {0}.";
constexpr const char* EmptyAudioFile = "Empty audio file.";

// Extensions the loader knows, compared without regard to case; "aif" matches any extension that
// begins with it.
constexpr const char* ExtensionMpeg = "mp3";
// The extensions have no leading dot, so a dot must be removed from the file's extension before
// comparing.
constexpr const char* ExtensionFlac = "flac";
constexpr const char* ExtensionWav = "wav";
// The match by beginning accepts "aiff" and "aifc" as well as "aif". The other extensions need the
// whole word, so "wave" does not match "wav".
constexpr const char* ExtensionAiff = "aif";
constexpr const char* ExtensionYaf = "yaf";

// The signal generator.
constexpr const char* SampleIsEmpty = "Specified sample is empty";

// Keys of the signal generator's settings: on the item, its sub-items and their keys. Arrays take
// the index (steps from 0, harmonic copies from 2) after the key.
namespace GeneratorKeys {
// These texts are the names under which values are saved. A constant can be renamed freely, but
// with a changed text, settings saved before no longer yield that value.
constexpr const char* Mode = "Mode";
// The main shape is stored under "value", not under "Shape" as the constant suggests.
constexpr const char* Shape = "value";
constexpr const char* Smoothness = "Smoothness";
constexpr const char* EnvelopeDepth = "EnvelopeDepth";
constexpr const char* Envelope = "Envelope";
constexpr const char* Step = "Step";
constexpr const char* StepItemCount = "StepItemCount";
constexpr const char* StepDepth = "StepDepth";
constexpr const char* StepBaseLowest = "StepBaseLowest";
// With the index added, the first step is "Item0" and its types are "Types0"; with StepItemCount
// at 4 the last step is "Item3".
constexpr const char* StepItem = "Item";
constexpr const char* StepTypes = "Types";
constexpr const char* CustomSample = "CustomSample";
constexpr const char* Depth = "Depth";
constexpr const char* Operations = "Operations";
constexpr const char* Phase = "Phase";
constexpr const char* Skew = "Skew";
constexpr const char* FullSkew = "FullSkew";
constexpr const char* Halve = "Halve";
// Copies are numbered like harmonics, and the 1st is the signal itself, so the first keys are
// "Harmonic2" and "HarmonicPhase2". Look for the complete key: the beginning "Harmonic" also fits
// "HarmonicPhase2", "Harmonics" and "Harmonicity".
constexpr const char* Harmonic = "Harmonic";
constexpr const char* HarmonicPhase = "HarmonicPhase";
constexpr const char* TransformEnable = "TransformEnable";
constexpr const char* AmplitudeTransformEnable = "AmplitudeTransformEnable";
constexpr const char* Transform = "Transform";
constexpr const char* AmplitudeTransform = "AmplitudeTransform";
constexpr const char* Harmonics = "Harmonics";
constexpr const char* Count = "Count";
constexpr const char* Magnitudes = "Magnitudes";
constexpr const char* Phases = "Phases";
constexpr const char* OldMagnitude = "X";
constexpr const char* OldPhase = "Y";
constexpr const char* Harmonicity = "Harmonicity";
constexpr const char* Slope = "Slope";
constexpr const char* Fullness = "Fullness";
constexpr const char* FundamentalMinimum = "FundamentalMinimum";
constexpr const char* Seed = "Seed";
constexpr const char* SampleRatio = "SampleRatio";
constexpr const char* SamplePosition = "SamplePosition";
// Holds a path and not the audio, so the file may be gone when the settings are loaded on another
// computer.
constexpr const char* SampleFilePath = "SampleFilePath";
// The index is the parameter: 0 Sharpen, 1 Noise, 2 Clean, 3 Compress, 4 Harmonize. Reordering the
// entries would read saved values into the wrong parameters. The size is fixed at 5, so a sixth
// entry does not compile, but a removed one leaves a null pointer at the end.
constexpr const char* PostProcess[5] = {"PostProcess.Sharpen", "PostProcess.Noise", "PostProcess.Clean",
                                        "PostProcess.Compress", "PostProcess.Harmonize"};
} // namespace GeneratorKeys

} // namespace AudioTexts
