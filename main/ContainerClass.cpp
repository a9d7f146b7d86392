/*
 * Runs the program search overlay's state and key handling. The constructor copies all 512 program
 * names under the engine lock into programList, sorted case-insensitively; Alt+key appends a
 * character to typedText and Sort_Text refilters matchList by prefix, while Up and Down move
 * selected and Right and Enter choose the program through the engine. The fields are read-only and
 * never take focus, so the overlay receives every key itself. It sends a change message on Escape,
 * on Enter with a match, or on any click, and its owner then deletes it. With Shift held and key
 * play on in the settings record, keys play notes instead of searching.
 */
#include "main/ContainerClass.h"

#include "engine/Bank_Program.h"
#include "engine/MidiCntrState.h"
#include "engine/ProcessorAccess.h"
#include "kit/SkinFonts.h"

#include <algorithm>
#include <vector>

namespace
{
void styleField (juce::TextEditor& field)
{
    field.setFont (SkinFonts::font ("Arial", 24.0f));
    field.setMultiLine (false);
    field.setColour (juce::TextEditor::textColourId, juce::Colour (0xFFE9E5E1));
    field.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00E9E5E1));
    field.setColour (juce::TextEditor::highlightColourId, juce::Colour (0xFFE9E5E1));
    field.setColour (juce::CaretComponent::caretColourId, juce::Colour (0xFFE5E5E3));
    field.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    field.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    field.setColour (juce::TextEditor::shadowColourId, juce::Colours::transparentBlack);
    // Read-only: the code alone sets the fields' text.
    field.setReadOnly (true);
    // The overlay takes every key itself; a field with the focus would swallow the arrows.
    field.setWantsKeyboardFocus (false);
}

// Punctuation keys: the character without and with Shift.
struct PunctuationKey
{
    juce::juce_wchar plain, shifted;
};

// characterFor matches a key code against either member of each pair.
constexpr PunctuationKey punctuationKeys[] = {
    { '\'', '"' }, { ',', '<' }, { '.', '>' }, { '/', '?' }, { ';', ':' },
    { '=', '+' }, { '[', '{' }, { ']', '}' }, { '`', '~' }, { '\\', '|' },
};

// Indexed by digit: '1' gives '!', '0' gives ')'.
constexpr const char* shiftedDigits = ")!@#$%^&*(";

// These keys take the navigation half of keyPressed; all others go to note play or the search.
bool isNavigationKey (int code)
{
    return code == juce::KeyPress::upKey || code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey
        || code == juce::KeyPress::rightKey || code == juce::KeyPress::tabKey || code == juce::KeyPress::backspaceKey
        || code == juce::KeyPress::deleteKey || code == juce::KeyPress::returnKey || code == juce::KeyPress::escapeKey;
}
} // namespace

ContainerClass::ContainerClass (ProcessorAccess& p) : processor (p)
{
    styleField (numberField);
    styleField (nameField);
    // Three digits are enough, as the field shows only the last three characters of an entry.
    numberField.setInputRestrictions (3, "0123456789");

    // Hidden, yet its text is what Right and Enter read to choose the program.
    addChildComponent (numberField);
    numberField.setCaretVisible (false);

    addAndMakeVisible (nameField);
    // The caret is shown although the field never takes the focus.
    nameField.setCaretVisible (true);
    nameField.setCaretPosition (0);

    // Kept above the window's other children and able to take the key focus, which
    // parentHierarchyChanged grabs.
    setAlwaysOnTop (true);
    setWantsKeyboardFocus (true);
    setVisible (true);

    // The list is taken once; bank changes made later show only in a new overlay.
    fillProgramList();
}

ContainerClass::~ContainerClass()
{
    // A note started here with Shift + letter would otherwise hang once the overlay, which
    // holds the key focus and so hears the key's release, is gone.
    processor.getEngine().releaseKeyboardNotes();
}

//==============================================================================
juce::String ContainerClass::entryFor (const juce::String& name, int n)
{
    // ("Brass", 37) gives "Brass0037"; an unnamed program 37 gives "0037".
    return name + juce::String (n).paddedLeft ('0', 4);
}

juce::String ContainerClass::namePart (const juce::String& entry)
{
    // Entries of four characters or fewer hold no name, so the name part is empty.
    return entry.length() > 4 ? entry.dropLastCharacters (4) : juce::String();
}

int ContainerClass::numberOf (const juce::String& entry)
{
    // "Brass0037" gives "037", that is 37; for numbers up to 511 the dropped fourth digit is
    // always 0.
    return entry.getLastCharacters (3).getIntValue();
}

void ContainerClass::fillProgramList()
{
    auto& engine = processor.getEngine();
    // Sorting on an upper-cased copy keeps the displayed entry in its own case.
    std::vector<std::pair<juce::String, juce::String>> entries; // upper-case key, entry
    entries.reserve (numPrograms);

    {
        // The lock covers only the reads of the bank names; sorting happens after it is released.
        const juce::ScopedLock sl (engine.engineLock);
        for (int n = 0; n < numPrograms; ++n)
        {
            // n = 37 reads bank 2, program 5; a missing bank yields an empty name, so the entry is
            // just the number.
            const auto* bank = engine.synthBanks[n / 16];
            const auto entry = entryFor (bank != nullptr ? bank->get_ProgramName (n % 16) : juce::String(), n);
            entries.emplace_back (entry.toUpperCase(), entry);
        }
    }

    // The sort is stable and entries go in by number, so equal names stay in number order: unnamed
    // programs keep 0000, 0001 and so on.
    std::stable_sort (entries.begin(), entries.end(),
                      [] (const auto& a, const auto& b) { return a.first.compare (b.first) < 0; });

    // clearQuick empties the list but keeps its storage.
    programList.clearQuick();
    for (const auto& e : entries)
        programList.add (e.second);
}

int ContainerClass::categoryOf (int n) const
{
    auto& engine = processor.getEngine();
    const juce::ScopedLock sl (engine.engineLock);

    if (const auto* bank = engine.synthBanks[n / 16]; bank != nullptr && n >= 0)
        return bank->ReadByte ((n % 16) * Bank_Program::programSize + 215);

    return 0;
}

//==============================================================================
juce::StringArray ContainerClass::getResult (const juce::StringArray& list, const juce::String& prefix, int length) const
{
    juce::StringArray result;
    // Any mode other than 0 yields no matches.
    if (mode != 0)
        return result;

    for (const auto& entry : list)
        if (entry.substring (0, length).toLowerCase() == prefix)
            result.add (entry);

    return result;
}

void ContainerClass::Sort_Text (const juce::String& text)
{
    if (mode != 0)
        return;

    // Each new search text puts the selection back on the first match.
    selected = 0;

    if (text.isEmpty())
        matchList.clearQuick();
    else
        matchList = getResult (programList, text.toLowerCase(), text.length());

    if (! matchList.isEmpty())
    {
        // typedText takes the first match's own case: typed "br" becomes "Br" for "Brass0037", and
        // the number field shows "037".
        typedText = matchList[0].substring (0, text.length());
        numberField.setText (matchList[0].getLastCharacters (3), false);
    }
    else
    {
        // With no match the whole typed text is dropped, so after "brz" finds nothing the next key
        // starts a new search.
        typedText.clear();
        numberField.clear();
    }

    showTypedText();
}

void ContainerClass::showTypedText()
{
    // Sets the text with a change notification, then repaints the row band.
    nameField.setText (typedText, true);
    repaintBand();
}

void ContainerClass::repaintBand()
{
    // The band runs from 5 pixels left of the number field to 395 beyond the name field's width,
    // which spans the bank:program column at nameX - 76 and the category text ending at nameX +
    // 614; it is full height because the rows scroll vertically.
    const int left = juce::jmax (0, numberField.getX() - 5);
    const int right = juce::jmin (getWidth(), numberField.getX() + nameField.getWidth() + 395);
    if (right > left)
        repaint (left, 0, right - left, getHeight());
}

void ContainerClass::moveSelection (int delta)
{
    const int index = selected + delta;

    // With one match or none, or when moving above the first, the selection settles on 0 and the
    // shown text is left as it is.
    if (matchList.size() <= 1 || index < 0)
    {
        selected = 0;
        return;
    }

    // Past the last match the selection stays on the last one, whose text is already shown.
    if (index >= matchList.size())
    {
        selected = matchList.size() - 1;
        return;
    }

    selected = index;
    // typedText becomes the match's full name, so a following Alt+letter or Backspace works from
    // that whole name.
    typedText = namePart (matchList[index]);
    numberField.setText (matchList[index].getLastCharacters (3), false);
    showTypedText();
}

void ContainerClass::setProgram (int n)
{
    if (n < 0)
        return;

    // n >> 4 and n & 15 split 37 into bank 2 and program 5, the same as n / 16 and n % 16 for the
    // non-negative numbers that reach here.
    processor.getEngine().PROGRAM_MESSAGE (n >> 4, n & 15, true);
}

juce::String ContainerClass::formatBNPR (int n) const
{
    // Programs are counted from 1 in the text: 37 gives the bank name of bank 2, then ": 6".
    return MidiCntrState::FormatBankSmall (n / 16) + ": " + juce::String (n % 16 + 1);
}

//==============================================================================
juce::String ContainerClass::characterFor (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    const bool shift = key.getModifiers().isShiftDown();

    // Letters are lower-cased whatever the Shift state, as getResult compares in lower case
    // anyway.
    if (code >= 'a' && code <= 'z')
        return juce::String::charToString ((juce::juce_wchar) code);
    if (code >= 'A' && code <= 'Z')
        return juce::String::charToString ((juce::juce_wchar) (code - 'A' + 'a'));

    // With Shift a digit gives the symbol above it on a US layout, such as '1' to '!'.
    if (code >= '0' && code <= '9')
        return shift ? juce::String::charToString ((juce::juce_wchar) shiftedDigits[code - '0'])
                     : juce::String::charToString ((juce::juce_wchar) code);

    // Number-pad digits are never shifted.
    if (code >= juce::KeyPress::numberPad0 && code <= juce::KeyPress::numberPad9)
        return juce::String (code - juce::KeyPress::numberPad0);

    // Some keyboards report the shifted character itself as the key.
    for (auto* c = shiftedDigits; *c != 0; ++c)
        if (code == (int) *c)
            return juce::String::charToString ((juce::juce_wchar) *c);

    for (const auto& k : punctuationKeys)
    {
        if (code == (int) k.plain)
            return k.plain == '\\' && ! shift ? juce::String() : juce::String::charToString (shift ? k.shifted : k.plain);
        if (code == (int) k.shifted)
            return juce::String::charToString (k.shifted);
    }

    if (code == '*' || code == '+' || code == '-' || code == juce::KeyPress::numberPadMultiply
        || code == juce::KeyPress::numberPadAdd || code == juce::KeyPress::numberPadSubtract)
    {
        // The number-pad operators map to the same characters as the main keys.
        if (code == juce::KeyPress::numberPadMultiply) return "*";
        if (code == juce::KeyPress::numberPadAdd) return "+";
        if (code == juce::KeyPress::numberPadSubtract) return "-";
        return juce::String::charToString ((juce::juce_wchar) code);
    }

    // Any other key adds nothing, so Sort_Text reruns with the text unchanged.
    return {};
}

bool ContainerClass::keyPressed (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    const auto mods = key.getModifiers();
    auto& engine = processor.getEngine();

    if (! isNavigationKey (code))
    {
        bool keyPlay = false;
        {
            const juce::ScopedLock sl (engine.engineLock);
            // A settings record too short to hold the byte counts as key play off; only the value
            // 1 turns it on.
            keyPlay = engine.settingsRecord.getSize() > (size_t) MidiCntrState::settingsKeyPlayByte
                   && static_cast<const juce::uint8*> (engine.settingsRecord.getData())[MidiCntrState::settingsKeyPlayByte] == 1;
        }

        if (mods.isShiftDown() && keyPlay)
        {
            // The engine knows the note keys by their lower-case letters.
            const int upper = (code >= 'a' && code <= 'z') ? code - 32 : code;
            // The engine's answer decides whether the key counts as used.
            return engine.PlayNoteON (upper + 32);
        }

        // Without Alt the key is passed on to the parents.
        if (! mods.isAltDown())
            return false;

        // An Alt key is used up even when it adds no character.
        if (mode == 0)
            Sort_Text (typedText + characterFor (key));

        return true;
    }

    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        // Up steps to the previous match, Down to the next.
        moveSelection (code == juce::KeyPress::upKey ? -1 : 1);
        return true;
    }

    if (code == juce::KeyPress::rightKey)
    {
        // Right chooses the shown program and keeps the overlay open; Enter does the same and then
        // closes it.
        if (nameField.getText().isNotEmpty())
            setProgram (numberField.getText().getIntValue());
        return true;
    }

    if (code == juce::KeyPress::backspaceKey || code == juce::KeyPress::deleteKey)
    {
        // Drops the last character and searches again; after an arrow step this shortens the full
        // match name.
        Sort_Text (typedText.dropLastCharacters (1));
        return true;
    }

    if (code == juce::KeyPress::returnKey)
    {
        if (nameField.getText().isNotEmpty())
        {
            setProgram (numberField.getText().getIntValue());
            // The change message asks the owner to close the overlay.
            sendChangeMessage();
        }
        return true;
    }

    // Escape closes without choosing a program.
    if (code == juce::KeyPress::escapeKey)
        sendChangeMessage();

    return true; // Escape, Left and Tab
}

bool ContainerClass::keyStateChanged (bool isKeyDown)
{
    // The engine's answer is returned as it is.
    return processor.getEngine().KeyStateChanged (isKeyDown);
}

void ContainerClass::mouseDown (const juce::MouseEvent&)
{
    // Any click closes the overlay without choosing a program, and so does a double click below.
    sendChangeMessage();
}

void ContainerClass::mouseDoubleClick (const juce::MouseEvent&)
{
    sendChangeMessage();
}
