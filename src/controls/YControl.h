// The base of every visible element: a tree of controls under a top-level window, which owns the
// tree's lock and its native window. A control carries its flags, geometry, layouts, caption, events
// and, on a window, the focus, hover, capture, owner relations and modal result; the virtual
// operations below, in slot order, are where derived controls change behaviour.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "controls/YContent.h"
#include "core/YERWLock.h"
#include "core/YEnumNames.h"
#include "core/YString.h"
#include "windowing/YCallback.h"
#include "windowing/YColor.h"
#include "windowing/YEvent.h"
#include "windowing/YEventTarget.h"
#include "windowing/YGeometry.h"
#include "windowing/YOnKeyboardShortcut.h"
#include "windowing/YSystemEvent.h"
#include "windowing/YTagTable.h"
#include "windowing/YWindowSystem.h"

class YBitmap;
class YCaptionButton;
class YCursor;
class YDocumentationTypes;
class YDrawer;
class YFont;
class YLayout;
class YRenderer;
class YStream;
class YStyle;
class YXmlItem;

class YControl : public YEventTarget
{
public:
    // The owner argument of ShowModal and Show that keeps the current owner.
    static YControl* KeepOwner() noexcept;
    // The modal result of a window closed without a choice.
    static constexpr int32_t ClosedResult = 2;
    // Bit 3 of the caption flags: the caption shows a help button.
    static constexpr uint8_t CaptionHelpButton = 0x08;

    // Appended to the parent's children; an empty id takes the next number of a process-wide count.
    YControl(YControl* parent, const YString& id);
    ~YControl() override;

    // Automatic ids start again from the number (ids name state files; tests start from 0).
    static void ResetAutomaticIds(int64_t next = 0) noexcept;

    // Slot 0: destroys the control, and frees it when bit 0 of the flag is set.
    virtual YControl* DeleteThis(uint32_t flag);
    // The registry that builds layouts and controls from elements by name (widgets/YXmlLoader.h).
    class YXmlLoader;
    // A measuring drawer of the control's style, given back to its renderer at the end of a scope
    // (controls/YControlContent.h).
    class ReleaseDrawer;

    // Slot 1: the common attributes in their order, then the sub-elements. A name that is not an
    // alignment in "layoutplacement" throws, leaving the attributes before it applied.
    virtual void LoadFromXml(YXmlItem& item);
    // Slots 2 to 9: sizes and layout.
    virtual void GetMinimalContentSize(int32_t& width, int32_t& height);
    virtual void GetPreferredContentSize(int32_t& width, int32_t& height);
    // Bit 0: the control can stretch horizontally, bit 1: vertically.
    virtual void GetAdaptDirections(uint8_t& directions);
    // The size from layouts, client control and content at the current sizes; never shrinks.
    virtual void ComputeLayoutSize();
    // Direction 0 turns an inner width into the inner height it needs, 1 an inner height into a width.
    virtual int32_t ComputePlasticSize(int32_t direction, int32_t extent);
    virtual void AdjustClientRectangles(YRect& client, YRect& inner);
    virtual void UpdateGeometry();
    virtual void OnSizeChanged(const YWindowSize& oldSize, const YWindowSize& newSize);
    // Slots 10 to 14: drawing.
    virtual YColor& GetColor(YColor& out, YStdColor id);
    // Bit 0 enabled, bit 1 focused, bit 2 hovered, bit 3 pressed.
    virtual void GetDrawState(uint8_t& state);
    virtual void PaintBackground(YDrawer& drawer);
    virtual void Paint(YDrawer& drawer);
    virtual void Actualise();
    // Slots 15 to 19: help and notification.
    virtual void Describe(YXmlItem& item);
    virtual bool ProvidesOwnHelp();
    // A control passes the call to its window; a window hands it to the context-help hook when
    // one is set, else to the context help of the global windows object (none outside a run).
    virtual void ShowContextHelp(int32_t flag, YControl* target);
    // Takes a window's context help in place of the help window, for tests: (window, flag,
    // control). Empty by default; gives the previous hook.
    using ContextHelpHook = std::function<void(YControl* window, int32_t flag, YControl* target)>;
    static ContextHelpHook SetContextHelpHook(ContextHelpHook hook);
    // Posts OnNotify to the global event processor.
    virtual void PostNotify();
    // Fires OnNotify at once; whether a handler ran.
    virtual bool SendNotify();
    // Slots 20 to 29: input.
    virtual bool PreviewEvent(YControl* child, YSystemEvent& event);
    virtual bool OnWindowEvent(YSystemEvent& event);
    virtual bool OnEvent(YSystemEvent& event);
    virtual bool QueryClose();
    virtual void OnCollapsedChanged();
    virtual void ReleaseHover();
    virtual void OnMouseEnter();
    virtual void OnMouseLeave();
    virtual YStdCursor GetCursorType(int32_t x, int32_t y, YCursor*& cursor);
    // Fires OnClose.
    virtual void OnClosed();
    // Slots 30 to 39: windows, timers and state.
    // Runs the window modally; the modal result.
    virtual int32_t ShowModal(YControl* owner);
    // Opens the window and returns at once.
    virtual void Show(YControl* owner);
    virtual void BeginResize(int32_t x, int32_t y, uint8_t edges);
    virtual void BeginMove(int32_t x, int32_t y);
    // Never below the minimal size.
    virtual void SetSize(int32_t width, int32_t height);
    virtual void HitTestBorder(uint8_t& edges, int32_t x, int32_t y);
    // Passes the list to the parent; false at the root.
    virtual bool OnDropFiles(const std::vector<YString>& files);
    // Repaints the control at once.
    virtual void OnTimer();
    // The control's state: "collapsed", the caption toggles, a window's placement, then one
    // sub-element per child that saves its state (none for a child that wrote nothing).
    virtual void SaveState(YXmlItem& item);
    // Caption toggles and children are read only with savesubcontrolstate.
    virtual void LoadState(YXmlItem& item);

    // The tree.
    YControl* GetParent() const noexcept { return m_parent; }
    YControl* GetWindow() const noexcept { return m_window; }
    const std::vector<YControl*>& GetChildren() const noexcept { return m_children; }
    // The lock of the control's tree; null until its window is a top-level window.
    YERWLock* GetTreeLock() const noexcept { return m_window->m_treeLock.get(); }
    const YString& GetId() const noexcept { return m_id; }
    // The window's own style, else the global default style.
    YStyle* GetStyle() const;
    YRenderer* GetRenderer();
    // The first visible child in child order hit by the window point; null when none.
    YControl* FindChildAt(int32_t x, int32_t y);
    // The innermost control hit, the control itself when no child is.
    YControl* FindDeepestChildAt(int32_t x, int32_t y);
    // Whether the window point lies in the visible rectangle, edges included.
    bool HitTest(int32_t x, int32_t y);
    // Links the control and its descendants into a ring in depth-first pre-order; once the window
    // is laid out, the children that show follow their reading order (rows top to bottom, then
    // left to right) and hidden ones come last.
    void LinkTabOrder();
    YControl* GetNextInTabOrder() const noexcept { return m_nextInRing; }
    YControl* GetPreviousInTabOrder() const noexcept { return m_previousInRing; }
    void RegisterInWindow();
    const std::vector<YControl*>& GetRegisteredControls() const noexcept { return m_registered; }
    // Whether the window's focused control lies in this control's subtree by the focus path.
    bool ContainsFocus();
    bool HasFocus();
    // Tab stop, enabled, taking mouse input and of a type that is painted (so it can show the
    // focus), and shown unless its window is not on screen yet.
    bool CanTakeFocus();
    // The next (previous) control of the focus ring after this one that can take the focus; none
    // when the walk comes back here.
    YControl* FindNextFocusable();
    YControl* FindPreviousFocusable();
    // Move the keyboard focus along the ring from the focused control (the wrap included). When no
    // other control can take it, the focus stays, unless the focused control can no longer hold it.
    void FocusNext();
    void FocusPrevious();
    // Makes the control its window's focused control and links the focus path to it; null clears.
    void SetFocusedControl(YControl* control);
    YControl* GetFocusedControl() const noexcept { return m_window->m_focusedControl; }

    // Flags and simple state.
    void SetVisible(bool visible);
    void SetEnabled(bool enabled);
    void SetCollapsed(bool collapsed);
    // Kept when the type is unchanged and the text equal character for character.
    void SetCaption(const YString& text, int32_t captionType);
    void SetCaptionType(int32_t captionType);
    void SetCaptionFlags(uint8_t flags);
    void SetFont(int32_t font);
    void SetControlType(int32_t type);
    void SetHelp(const YString& text);
    YString GetHelp() const;
    void SetClientControl(YControl* child);
    // Each sub-element whose name has a creator becomes a layout or control of this one, in
    // document order; with the flag, controls go into the most recent layout. Others are skipped.
    void LoadChildrenFromXml(YXmlItem& item, bool addToLayout);
    YControl* GetClientControl() const noexcept { return m_clientControl; }
    // The control owns the button.
    void AddCaptionButton(std::unique_ptr<YObject> button);
    const std::vector<std::unique_ptr<YObject>>& GetCaptionButtons() const noexcept
    {
        return m_captionButtons;
    }
    void SetStyle(YStyle* style);
    void AdoptStyleOf(YControl* control);
    // The next layout of the window computes every minimal size again.
    void RecomputeSizes();
    // Layouts are appended by their constructor; the control owns them.
    void AddLayout(YLayout* layout);
    // Places the layout before the others, so it takes its side across the whole control.
    void MoveLayoutFirst(YLayout* layout);
    const std::vector<YLayout*>& GetLayouts() const noexcept { return m_layouts; }
    void ClearLayouts();
    // The renderer and the style drop what they keep for the tree.
    void ReleaseRenderData();
    // The control owns the object.
    void SetAttachedObject(std::unique_ptr<YObject> object);
    YObject* GetAttachedObject() const noexcept { return m_attached.get(); }
    void SetLinkedControl(YControl* control) noexcept { m_linkedControl = control; }

    // Queries.
    YString GetCaption() const;
    // The stored caption content, else a new content of the caption text (vertically centred, one
    // line) that is not stored.
    YContent GetCaptionContent() const;
    bool HoldsCaptionContent() const;
    // Kept until the caption changes.
    void SetCaptionContent(const YContent& content);
    YRect GetClientRectangle() const;
    // The control and its ancestors enabled, as far as enabling passes down.
    bool IsEnabled();
    // The control and every ancestor visible, and a size above zero.
    bool IsShown() const noexcept;
    // Clears the help-button bit when neither the control nor what it holds offers help.
    void CheckHelpAvailable();
    // Documentation pages (lists/YDocumentation.cpp). The page of the control and its shown
    // descendants, with pictures in "images" beside it; errors are shown, not raised.
    void ExportDocumentation(const YString& pagePath);
    // The control's sections, then its shown children's; the capture is of its window.
    void WriteDocumentation(YStream& page, const YBitmap& capture, const YString& imagesFolder,
                            YDocumentationTypes& types);
    // The control's picture cut from the capture into the folder under a free name; the file name,
    // empty for an empty capture.
    YString RenderDocumentationImage(const YBitmap& capture, const YString& folder);
    // A picture of one of this control's caption buttons; the file name.
    YString RenderCaptionButtonImage(const YCaptionButton& button, const YBitmap& capture,
                                     const YString& folder);
    // The window's picture as the next free numbered PNG file in the module's data folder; errors
    // are shown, not raised.
    void SaveScreenshot();
    // The rich help text of the control and its subtree: the help of its visible caption buttons,
    // then each visible child in the help texts, by its own help text when it has help of its own,
    // else by the "info" of its description; each part after a separator. Empty without help details.
    YString BuildHelpText();
    // The ids from the top-level window down to the control joined by "_", empty ones left out; a
    // maximum length of 0 or more cuts each id to that many characters.
    YString GetQualifiedName(int32_t maximumLength);
    // Routes an input event through the subtree: mouse events to the control under the pointer or
    // down the capture path, keys down the focus path, children before their parents; what no
    // control handled goes to the shortcuts, the registered controls and context help. No lock.
    bool DispatchEvent(YSystemEvent& event);
    // A mouse event moved into the target's window coordinates, then dispatched there.
    bool ForwardEvent(YControl* target, YSystemEvent& event);
    // The bookkeeping around OnEvent: focus, capture, pressed flags, hover repaints, posted clicks.
    void BeforeOnEvent(YSystemEvent& event);
    bool AfterOnEvent(YSystemEvent& event, bool result);
    // Makes the control the focused one when it can take the focus, telling both sides.
    void SetFocus();
    // Hover: the child under the point (or the given one) becomes the hovered child.
    void UpdateHover(int32_t x, int32_t y, YControl* child);
    void SetHoverChild(YControl* child);
    // Capture: the control becomes the end of the capture path from its window.
    void CaptureMouse();
    void SetCaptureChain(YControl* child);
    void ReleaseMouse();
    void ReleaseCaptureChain();
    bool HasCapture();
    // The cursor for a point in the control's coordinates.
    void SetCursorAt(int32_t x, int32_t y);
    static YPoint GetCursorScreenPosition();
    // The pointer in the control's own coordinates.
    YPoint GetCursorPosition();
    // The control's top-left corner on the screen.
    YPoint GetScreenPosition();
    // Moves the pointer to a point in the control's coordinates.
    bool SetCursorPosition(int32_t x, int32_t y);
    // Hands dropped files to the innermost control under the pointer that accepts them, or to the
    // nearest ancestor that does; whether one took them.
    bool DispatchDroppedFiles(const std::vector<YString>& files);
    // Whether input may reach the window now.
    bool IsAccessible();
    // The pointer in the window's client coordinates.
    YPoint GetCursorWindowPosition();
    // The buttons and modifier keys held now, as the modifier byte of input events.
    static uint8_t GetMouseKeyState();
    // A window's largest size: the maximal extent on a resizable axis, else the minimal one.
    YWindowSize GetMaximumSize() const noexcept;
    // The shown control and its shown descendants drop their renderings.
    void NotifyHidden();

    // Top-level windows. A parentless control becomes its own window with its own tree lock and
    // native window, and enters the list of windows.
    void CreateTopLevelWindow(YControl* owner, const YString& caption, int32_t windowKind,
                              const YPoint& position, const YWindowSize& size, int32_t options);
    // An owner whose native window another thread runs only keeps this window above it: it is no
    // framework owner (GetOwner gives null), since that thread walks its owned windows.
    void SetOwner(YControl* owner);
    YControl* GetOwner() const noexcept { return m_owner; }
    const std::vector<YControl*>& GetOwnedWindows() const noexcept { return m_ownedWindows; }
    // A modal window's loop ends with the result; any other window closes at once.
    void Close(int32_t result);
    // Closes the owned windows, then the window itself when it is visible; when no window is
    // visible any more, the program's loops are asked to quit.
    void CloseWindowNow();
    // Owned windows first (recursively), then the window with result 2.
    void CloseWithOwnedWindows();
    void Activate();
    // Shown as window and not modeless.
    bool RunsModally() const noexcept { return shownAsWindow && !modeless; }
    // For work on this thread between two steps of its own: the windows answer, and a walk's
    // steps run.
    void ProcessMessages();
    // The cursor of the innermost control under the pointer, when the pointer is over this one.
    virtual void RefreshCursor();
    // Stores the caption, has the window system make the native window and takes the owner.
    void CreateNativeWindow(const YString& caption, int32_t windowKind, const YPoint& position,
                            const YWindowSize& size, YControl* owner, int32_t options);
    // Show with the current owner, activated and painted before it returns.
    void ShowAndUpdate();
    // Shows the native window at its native rectangle, laid out, with its open owned windows.
    void OpenWindow();
    // The native position into x and y; with size also the native size, then a new layout.
    void ReadWindowRectangle(bool withSize);
    // Hides the native window and those of its owned windows; the window's state is saved.
    void DestroyNativeWindow();
    // Window-state files: "<id>.winstate" in the program's own data folder, read once before the
    // first layout and written when the window hides. Empty when the id is not one safe file name
    // or the program has no data folder; such a window reads and writes nothing.
    YString GetWindowStateFileName();
    // Errors are swallowed: the window closes as usual, or opens with its defaults.
    void SaveWindowStateFile();
    void LoadWindowStateFile();
    // Handlers of the style's caption buttons.
    void OnCloseButton(YOnClickParams& params);
    // The help button (lists/YContextHelp.cpp): the control's context help; with Ctrl, Alt and
    // Shift held, its documentation page into a file the user chooses. The other mouse buttons
    // take a screenshot of its window with the three held, else do nothing.
    void OnHelpButtonClicked(YOnClickParams& params);
    void OnHelpButtonMiddleClicked(YOnClickParams& params);
    void OnCollapseButton(YOnClickParams& params);
    void OnMinimizeButton(YOnClickParams& params);
    void OnMaximizeButton(YOnClickParams& params);
    // The first open owned window, depth first; null when none.
    YControl* FindOpenOwnedWindow();
    // The innermost open owned window; null when none.
    YControl* FindTopOwnedWindow();
    // The open window that keeps this one from taking input; null when none.
    YControl* GetBlockingWindow();
    bool IsWindowVisible();
    bool IsMaximized();
    // Moves the window to the point, shifted to lie inside the work area there.
    void SetWindowPosition(const YPoint& point);
    // Centres the window in its owner's work area (the primary one without owner).
    void CentreInWorkArea();
    void MoveWindow(const YPoint& point);
    void SetWindowRectangle(const YRect& rectangle);
    // Only for a window resizable in some direction.
    void Maximize();
    void Restore();
    // The window and, while each runs as a window, its owners.
    void Minimize();
    // False when the window or an owner in its chain is origin locked.
    bool CanMinimize();
    // Moving and resizing by mouse, at window coordinates of the pointer: true while a drag ran.
    bool DragWindow(int32_t x, int32_t y);
    bool FinishWindowDrag(int32_t x, int32_t y);
    // The window's rectangle for the pointer while its drag edges are pulled: dragRect holds x, y,
    // width and height.
    void ComputeDragRectangle(int32_t x, int32_t y);

    int32_t GetModalResult() const noexcept { return m_modalResult.load(); }
    void SetModalResult(int32_t result) noexcept { m_modalResult.store(result); }
    // Stores the result when none is stored yet; false when one was.
    bool ExchangeModalResult(int32_t result) noexcept;
    // Whether the last modal run ended on a quit request rather than on its window's end.
    bool WasModalRunQuit() const noexcept { return m_modalRunQuit; }

    // Timers: the window's native timer with the control as its identifier.
    void StartTimer(int32_t period);
    void StopTimer();

    // Geometry.
    // The work area at the centre of the control's window, or the primary one.
    static YRect GetWorkArea(YControl* control);
    // The collapsed size when collapsed and set, else the size.
    int32_t GetEffectiveWidth() const noexcept;
    int32_t GetEffectiveHeight() const noexcept;
    // The position in the parent's coordinates (a window: on the screen).
    int32_t ComputeParentX() const noexcept;
    int32_t ComputeParentY() const noexcept;
    YPoint GetPositionInParent() const noexcept;
    YRect GetRectangleInParent() const noexcept;
    // The parent's origin plus the position in the parent; (0, 0) for a window.
    void UpdateOrigin();
    // The client rectangle and inner area from the style, offered to AdjustClientRectangles.
    void UpdateClientRectangles();
    // The client rectangle as the style moves content (a pressed button's).
    YRect GetContentRectangle();
    // The style's default size; minimal size 0.
    void ApplyDefaultSize();
    // Every in-layout control that follows its minimal size takes its default size.
    void ApplyDefaultSizes();
    // A plastic control's outer extent on one axis for an outer extent on the other (direction 0:
    // a width is given).
    int32_t ComputePlasticExtent(int32_t direction, int32_t extent);
    void ApplySize(int32_t width, int32_t height);
    // A child repaints its old area and lays out its subtree; a window is prepared again.
    void UpdateLayout();
    void UpdateGeometryTree();
    // The minimal-size pass over the subtree, children first.
    void ComputeMinimalSizes();
    // ComputeLayoutSize over the subtree, children first, where adaptsize is set.
    void ComputeAdaptSizes();
    // Widens a plastic control towards the screen's shape; the sizes are raised to the result.
    void FitPlasticToScreen(int32_t& width, int32_t& height);
    // Places the layouts' controls and the client control inside the control.
    void ArrangeLayouts();
    void PlaceInCell(const YRect& cell);
    // The position on one axis inside start..end; the size may change.
    int32_t PlaceOnAxis(int32_t ratio, int32_t border, int32_t start, int32_t end, bool alignStart,
                        bool alignEnd, int32_t& size) const noexcept;
    // The first layout of a window: sizes, geometry and the focus ring.
    void PrepareWindow();
    // The style's font for the control's font index in its draw state.
    YFont* ResolveFont();

    // Painting and invalidation, from any thread.
    void Invalidate();
    // The rectangle (control coordinates) clipped to the visible rectangle.
    void InvalidateRectangle(const YRect& rectangle);
    // The whole window is marked dirty.
    void InvalidateAll();
    // Has the renderer mark the rectangle (own coordinates) dirty; false for an empty rectangle,
    // during a full repaint, or when nothing was recorded. No tree lock.
    bool MarkDirty(const YRect& rectangle);
    // For renderers: grows the pending rectangle (an empty one leaves it as it was) and sets its flag;
    // false when it lay inside it already.
    bool AddPendingRectangle(const YRect& rectangle);
    // Each shown control's pending rectangle, with what its parent hands down, becomes its paint
    // rectangle; hidden children forget theirs.
    void CollectDirtyAreas(const YRect* handed);
    // Renders every shown control with something to paint, parents before children, siblings in
    // order, then calls its OnPainted handlers.
    void RenderTree();
    // Invalidates and repaints at once.
    void RepaintNow();
    // Repaints the window's pending area at once.
    void UpdateNow();

    // Fields the window system, the renderer, the style and the layouts read and write.
    YTagTable<16> tags;
    YStyle* style = nullptr; // the window's own style; null: the global one
    int32_t controlType = static_cast<int32_t>(YControlType::Control); // a YControlType
    int32_t font = 0;                                                  // a YStdFont
    YString caption;
    int32_t captionType = 0; // a YCaptionType
    uint8_t captionFlags = 15;
    // Position in the parent (a window: on the screen) and outer size.
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t minimalWidth = 0;
    int32_t minimalHeight = 0;
    int32_t maximalWidth = 2147483647;
    int32_t maximalHeight = 2147483647;
    // Unscaled.
    int32_t minimalClientWidth = 0;
    int32_t minimalClientHeight = 0;
    // 0: the normal size on that axis.
    int32_t collapsedWidth = 0;
    int32_t collapsedHeight = 0;
    int32_t scrollOffsetX = 0;
    int32_t scrollOffsetY = 0;
    // The top-left corner in window coordinates.
    int32_t originX = 0;
    int32_t originY = 0;
    // Own coordinates.
    YRect clientRect;
    YRect remainingArea;
    YRect innerArea;
    YRect visibleRect;
    float plasticAspectFactor = 1.0f;
    // The next control of a ring that collapses together.
    YControl* collapseLink = nullptr;
    // Belongs to the layout that holds the control.
    int32_t layoutWord = 0;
    int32_t layoutRatioX = 100;
    int32_t layoutRatioY = 100;
    int32_t layoutBorderX = 0;
    int32_t layoutBorderY = 0;
    YLayout* holdingLayout = nullptr;
    // Bit 0 align left, bit 1 right, bit 2 top, bit 3 bottom; neither of a pair: centred.
    uint8_t layoutPlacement = 1;
    // Dirty tracking, under the renderer lock.
    YRect pendingRect;
    YRect paintRect;
    bool pendingFlag = false;
    bool paintFlag = false;
    // Window only.
    YBitmap* backgroundBitmap = nullptr;
    uint8_t borderGrabWidth = 6;
    // Where a window resizes even over its controls: the outermost pixels of each edge, and the
    // grip the style draws in the lower right corner.
    static constexpr int32_t EdgeBand = 3;
    static constexpr int32_t GripSize = 8;
    uint8_t dragEdges = 0; // bit 0 left, 1 right, 2 top, 3 bottom
    int32_t dragRect[4] = {0, 0, 0, 0};
    // Where a move took the window, in window coordinates.
    int32_t grabX = 0;
    int32_t grabY = 0;
    // The paths from this control down to the focused, hovered and capturing controls.
    YControl* focusPathChild = nullptr;
    YControl* hoveredChild = nullptr;
    YControl* capturePathChild = nullptr;

    // The flags, byte by byte in their stored order.
    bool collapsed = false;
    bool collapsable = false;
    bool inLayout = false;
    bool noScrollOffset = false;
    bool prepared = false; // window: the first layout was done
    bool layoutSaveRatio = false;
    bool defersToParent = false;
    bool hoverHighlight = false;

    bool inverted = false;
    bool visible = true;
    bool contextHelp = true;
    bool useParentHelp = false;
    bool leftPressed = false;
    bool middlePressed = false;
    bool rightPressed = false;
    bool enabled = true;

    bool tabStop = true;
    bool hovered = false;
    bool windowDrag = false;
    bool shownAsWindow = false;
    bool nativeWindowOpen = false;
    bool closeOnEscape = true;
    // A modal run ends without a result once the process has begun to end: nobody is left to answer.
    bool closeOnProcessEnd = false;
    bool resizableX = true;
    bool resizableY = true;

    bool movable = true;
    bool originLocked = false;
    bool dragByCaption = true;
    bool moving = false;
    bool windowActive = false;
    bool autoDetectMinimalSize = true;

    bool followsMinimalSize = true;
    bool nativeWindowCreated = false;
    bool captionPanel = false;
    bool overlayControl = false;
    bool plastic = false;
    bool adaptSize = true;
    bool layoutSizesDone = true;

    bool plasticAdaptSize = false;
    bool moveToScreenCenter = true;
    bool autoSaveState = true;
    bool stateLoaded = false;
    bool saveWindowPos = true;
    bool enableSaveState = true;
    bool minimalSizesDone = false;
    bool takesActivatingClicks = false;

    bool skipCentringAfterLoading = false;
    bool takesActivatingClick = false;
    bool nativeChildOfOwner = false;
    bool realised = false;
    bool saveSubControlState = true;
    bool fullRepaintPending = false;
    bool childrenExtendMinimalSize = true;
    bool pressedLook = true;

    bool saveOnAcceptOnly = false;
    bool hasHelp = false;
    bool helpDetails = true;
    bool freeWindowSize = false;
    bool layoutsMeasured = true;
    bool windowBorders = false;
    bool closeOnDeactivation = false;
    bool clickable = false;

    bool confirmClose = false;
    bool geometryUpdated = false;
    bool enablingPassesDown = true;
    bool keepMinimalSize = false;
    bool acceptsDroppedFiles = false;
    bool exactMinimalSize = false;
    bool takesMouseInput = true;
    bool invertColours = false;

    bool inHelpTexts = true;
    bool noCaptureOnPress = false;
    bool stateAlpha = true;
    bool ratioFromMinimalSize = false;
    bool timerRunning = false;
    bool modeless = false;
    bool saveWindowSize = true;

    // The eleventh byte: derived classes' own mode bits.
    uint8_t derivedFlags = 0;

    // Events.
    YEvent<YOnClickParams> OnLeftClick;
    YEvent<YOnClickParams> OnRightClick;
    YEvent<YOnClickParams> OnMiddleClick;
    YEvent<YOnClickParams> OnLeftPress;
    YEvent<YOnClickParams> OnLeftDoubleClick;
    YEvent<YOnClickParams> OnRightDoubleClick;
    YEvent<YOnClickParams> OnMiddleDoubleClick;
    YEvent<YOnNotifyParams> OnNotify;
    YCallback<YOnNotifyParams> OnChanged;
    YEvent<YOnNotifyParams> OnClose;
    YCallback<YOnNotifyParams> OnPainted;
    YOnKeyboardShortcut OnKeyboardShortcut;

private:
    static YWindowSystem* WindowSystem() noexcept;
    void MoveFocus(bool forwards);
    // OnEvent with its bookkeeping; a release only where the press was seen.
    bool HandleOwnEvent(YSystemEvent& event);
    // The window-level steps for an event no control handled.
    bool HandleUnhandledEvent(YSystemEvent& event);
    // Entering or leaving, with the pointer's position and state, to this control's own handling.
    void DispatchPointerEvent(int32_t type);
    // Posts the click when the event's point lies in the client rectangle.
    void PostClick(YEvent<YOnClickParams>& clicked, const YSystemEvent& event);
    void InvalidateHoverHighlight();
    // A window that closes on deactivation closes, unless a window it owns is open.
    void CloseOnDeactivation();
    void ResolveOwner(YControl* owner);
    // The capture a window took for a drag of its own, given back.
    void ReleaseWindowCapture();
    // The drag rectangle applied to the native window.
    void ApplyDragRectangle();
    void DrawDragRectangle(bool erase);
    // A window's placement in its state item.
    void SaveWindowPlacement(YXmlItem& item);
    void LoadWindowPlacement(YXmlItem& item);
    template <class Visit> void VisitShown(Visit visit);
    // Links the subtree's controls in depth-first pre-order.
    void CollectPreOrder(std::vector<YControl*>& order);
    // Whether the control lies in this one's subtree.
    bool Contains(const YControl* control) const noexcept;
    // What other controls of the tree keep of this one, dropped as it goes.
    void ForgetInTree() noexcept;
    // The outer size from layouts, client control, free children and content: the minimal-size
    // pass, or with current the current-size pass.
    void ComputeOuterSize(bool current, int32_t& outerWidth, int32_t& outerHeight);
    bool IsTopLevelWindow() const noexcept { return m_parent == nullptr && m_treeLock != nullptr; }

    YString m_id;
    YString m_help;
    YControl* m_parent;
    YControl* m_window;
    std::vector<YControl*> m_children;
    std::vector<YControl*> m_registered; // window only
    YControl* m_nextInRing = nullptr;
    YControl* m_previousInRing = nullptr;
    std::unique_ptr<YObject> m_attached;
    YControl* m_clientControl = nullptr;
    std::vector<YLayout*> m_layouts;
    std::vector<std::unique_ptr<YObject>> m_captionButtons;
    YControl* m_focusedControl = nullptr; // window only
    YControl* m_linkedControl = nullptr;
    YControl* m_owner = nullptr;
    // The native window has an owner on another thread.
    bool m_ownerElsewhere = false;
    std::vector<YControl*> m_ownedWindows;
    std::atomic<int32_t> m_modalResult{0};
    bool m_modalRunQuit = false;
    std::unique_ptr<YERWLock> m_treeLock;
    YContent m_captionContent{nullptr};
};
