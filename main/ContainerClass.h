#pragma once

#include "engine/VemoraJuce.h"

class ProcessorAccess;

// The program search: a full-window overlay in which the user finds any of the 512 stored
// programs by typing, with Alt held, the beginning of its name, steps through the matches with
// the arrow keys and selects one. It sends a change message when it wants to be closed; the
// main component then deletes it. Keys are handled by the overlay, never typed into its fields.
class ContainerClass : public juce::Component,
                       public juce::ChangeBroadcaster
{
public:
    static constexpr int numPrograms = 512;

    // Builds the sorted program list from the synth banks as they are now.
    explicit ContainerClass (ProcessorAccess& processor);
    ~ContainerClass() override;

    // Recomputes the matches for the typed text (name mode only).
    void Sort_Text (const juce::String& text);

    // Every entry of the list whose first `length` characters, in lower case, equal `prefix`.
    juce::StringArray getResult (const juce::StringArray& list, const juce::String& prefix, int length) const;

    // Selects bank n / 16, program n % 16 through the engine; a negative n does nothing.
    void setProgram (int n);

    // "U-3: 6" for program number 37.
    juce::String formatBNPR (int n) const;

    // A program-list entry: the name followed by the number in four digits ("Brass0037").
    static juce::String entryFor (const juce::String& name, int n);

    // The name part of an entry, and the number in its last three characters.
    static juce::String namePart (const juce::String& entry);
    static int numberOf (const juce::String& entry);

    // The character a key adds to the search text (empty for none).
    static juce::String characterFor (const juce::KeyPress& key);

    // The five help lines at the top left.
    static juce::StringArray helpLines();

    // The rows of the match list that paint draws, with the top of each.
    struct Row
    {
        int match = 0;
        int top = 0;
    };
    juce::Array<Row> visibleRows() const;

    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void parentHierarchyChanged() override; // takes the key focus once it is on screen

    int selected = 0;
    juce::String typedText;
    int mode = 0; // 0: by name, the only mode there is
    juce::StringArray programList;
    juce::StringArray matchList;
    juce::Colour curtainColour { 0xCC000000 };
    juce::TextEditor numberField { "keynum" };
    juce::TextEditor nameField { "search" };

private:
    void fillProgramList();
    void moveSelection (int delta);
    void showTypedText();
    void repaintBand();
    int categoryOf (int n) const;

    ProcessorAccess& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContainerClass)
};
