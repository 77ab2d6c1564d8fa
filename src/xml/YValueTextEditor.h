// The text-entry window that edits a typed value as text, as far as values reach into it: the
// window implements this, and a value may add controls of its own under the edit field.
#pragma once

class YValueTextEditor
{
public:
    // Adds a piano keyboard under the edit field for frequencies from lowestHz to highestHz; the
    // window owns it, and the value keeps no pointer to it.
    virtual void AddFrequencyPiano(double lowestHz, double highestHz) = 0;

protected:
    YValueTextEditor() = default;
    YValueTextEditor(const YValueTextEditor&) = default;
    YValueTextEditor& operator=(const YValueTextEditor&) = default;
    ~YValueTextEditor() = default;
};
