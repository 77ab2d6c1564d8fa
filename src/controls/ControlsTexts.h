// Exact texts of the control base, shared by code and tests.
#pragma once

namespace ControlsTexts {

// Filled into the service-not-implemented message by a control that is asked for a plastic size it
// cannot compute.
constexpr const char* ComputePlasticSize = "compute plastic control size";
constexpr const char* InvalidSideLayoutDirection = "Invalid side-layout direction.";
constexpr const char* InvalidCornerTarget = "Invalid target for corner layout.";
// Filled into the service-not-implemented message when a control is added to an occupy-border layout.
constexpr const char* AddControlToOccupySpace = "add control to occupy-space layout";
// Asked before a window with confirm close closes.
constexpr const char* ConfirmCloseQuestion = "Are you sure you want to close the application?";
// Window-state files: "<id>.winstate" in the program's data folder, one element "ControlState".
constexpr const char* StateRoot = "ControlState";
constexpr const char* StateFileExtension = ".winstate";
constexpr const char* StateEncoding = "utf-8";
// The dark header strip of the installer's windows.
constexpr const char* GradientHeaderId = "gradient";
// The markup of a setup page's header line ("{0}" its text).
constexpr const char* HeaderTemplate = "<left><l1><cred>{0}</left><p>";
// Characters the markup reader takes as delimiters inside a tag, so never part of an element name.
constexpr const char* MarkupCharacters = "<>\"/!=?";

// A control's description for help pages: its help text, the name and description of its kind,
// and one sub-item per usage line, the input to use marked between <control> and </control>.
constexpr const char* DescriptionInfo = "info";
constexpr const char* DescriptionName = "controlname";
constexpr const char* DescriptionText = "control";
constexpr const char* DescriptionUsage = "controlitem";
// Between the parts of a help text: an empty justified paragraph, a paragraph break in rich text.
constexpr const char* HelpTextSeparator = "<justify><s/></justify>";

} // namespace ControlsTexts
