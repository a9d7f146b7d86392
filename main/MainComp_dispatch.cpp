/*
 * Drains the event words the engine queues for the UI and turns each into a refresh: parameter
 * repaints, the program display, status text, keyboard wheels, transfer progress, the bank grid
 * and the preset highlight. Update_GUI_asyn only triggers an async update; handleAsyncUpdate takes
 * every queued word at once and handles them on the message thread, then makes at most one
 * sequencer refresh, requested by the words through sequencerRefresh. Values needed from the
 * engine are copied under engineLock, and the UI is updated after release.
 */
#include "main/MainComp.h"
#include "main/BankComp.h"
#include "main/EditorPanel.h"
#include "main/GroupClass.h"
#include "main/MIDI_Setup.h"

#include "engine/Bank_Program.h"
#include "engine/CategoryNames.h"
#include "engine/DUV_Program.h"
#include "engine/GuiEvent.h"
#include "engine/MidiCntrState.h"
#include "engine/ProcessorAccess.h"
#include "kit/HdSOtherCont.h"
#include "kit/HdsCont.h"
#include "kit/HdsGrid.h"
#include "kit/HdsLabel.h"
#include "kit/KeyBrd.h"
#include "kit/LCD_Comp.h"
#include "kit/ProgBar.h"
#include "library/Lib_Manager_Comp.h"
#include "library/Lib_Manager_Win.h"
#include "library/Plugin_Bank.h"
#include "library/Plugin_File.h"
#include "sequencer/SeqSteps.h"
#include "sequencer/editor/SeqEditCon.h"
#include "sequencer/window/SQP_win.h"

#include <utility>

namespace
{
// Parameters 0 to 861 are voice parameters shown by the front panel's sections.
constexpr int lastVoiceDescriptor = 861;
constexpr int sequencerSection = 18;
constexpr int volumeSection = 5;
// An edit-buffer byte; any nonzero value shows "(A)" next to the program name.
constexpr int arpSwitchByte = 218;

// The first control in the section with that id; null when the section or the control is missing.
HdSOtherCont* otherControlOf (EditorPanel& panel, int sectionNumber, int id)
{
    if (auto* section = panel.getSection (sectionNumber))
        for (auto* c : section->getOtherControls())
            if (c->id == id)
                return c;
    return nullptr;
}

void repaintOtherControl (EditorPanel* panel, int sectionNumber, int id)
{
    if (panel != nullptr)
        if (auto* c = otherControlOf (*panel, sectionNumber, id))
            c->repaint();
}

// A settings byte read as a signed number.
int signedSettingsByte (const MidiCntrState& engine, int offset)
{
    // Read as a signed byte: 0xFF gives -1 and 200 gives -56.
    return (int) (juce::int8) engine.settingsByte (offset);
}
} // namespace

void MainComp::Update_GUI_asyn()
{
    // Several calls before the update runs lead to one handleAsyncUpdate.
    triggerAsyncUpdate();
}

void MainComp::handleAsyncUpdate()
{
    // Taken under the engine's lock in one go; carried out without it.
    const auto words = engine().takeGuiEvents();
    for (auto word : words)
        handleGuiWord (word);

    // However many sequencer words came (a host automating a lane sends many), one refresh.
    const auto wanted = std::exchange (sequencerRefresh, SequencerRefresh::none);
    if (wanted != SequencerRefresh::none)
        refreshSequencer (wanted == SequencerRefresh::always);
}

void MainComp::refreshSequencer (bool always)
{
    // A pending length refresh shows everything when it fires.
    if (! sequencerShown || sequencerWindow == nullptr || sequencerWindow->editor == nullptr
        || engine().seqHub.lengthChanged)
        return;

    // always redraws the whole sequencer; otherwise only a stale view is redrawn.
    if (always)
        sequencerWindow->editor->Update_Sequencer();
    else
        sequencerWindow->editor->refreshIfStale();
}

void MainComp::handleGuiWord (juce::uint32 word)
{
    const juce::uint32 code = GuiEvent::codeOf (word);
    auto& eng = engine();

    // Echo words carry a 7-bit value in bits 0 to 6: with code 0x0B0 and bits 7 to 13 equal to 1
    // it sets the mod wheel, with code 0x0E0 the pitch wheel; any other echo is ignored.
    if (GuiEvent::isEcho (word))
    {
        if (keyboardPanel == nullptr)
            return;

        const int value = (int) (word & 0x7Fu);
        if ((code & 0xFF0u) == 0x0B0u && ((word >> 7) & 0x7Fu) == 1u)
            keyboardPanel->modWheel->setValue ((float) value);
        else if ((code & 0xFF0u) == 0x0E0u)
            keyboardPanel->pitchWheel->setValue ((float) value);
        return;
    }

    if (code == GuiEvent::codeParamChanged)
    {
        // The parameter number is the low 12 bits, 0 to 4095.
        showParameter ((int) (word & 0xFFFu));
        return;
    }

    if (code == GuiEvent::codeRefreshSequencer)
    {
        // Only marks the request; the refresh runs once the drain is done.
        sequencerRefresh = SequencerRefresh::always;
        return;
    }

    // Every code from 0x400 to 0x40F redraws the program.
    if (code >= 0x400 && code <= 0x40F)
    {
        Display_Program();
        return;
    }

    if (code >= 0x410 && code <= 0x41F)
    {
        // In this range only codeOnLine shows the on-line text; every other code shows OFF-LINE.
        showStatus (code == GuiEvent::codeOnLine ? "RIDE 5 ON-LINE" : "OFF-LINE");
        return;
    }

    switch (code)
    {
        case GuiEvent::codeKeyVelocity:
            // A negative velocity byte is shown as 0.
            if (keyboardPanel != nullptr)
                keyboardPanel->velocity->setValue (juce::jmax (0, signedSettingsByte (eng, MidiCntrState::settingsKeyVelocityByte)));
            return;

        case GuiEvent::codeKeyOctave:
            if (keyboardPanel != nullptr)
                keyboardPanel->octaveStrip->setBaseNote (signedSettingsByte (eng, MidiCntrState::settingsKeyBaseNoteByte));
            return;

        case GuiEvent::codeOpenSearch:
        case GuiEvent::codeOpenSearchAlt:
            show_Search();
            return;

        case GuiEvent::codeFileStatus:
        {
            juce::String text;
            {
                // Copied under the lock; an empty text leaves the status as it was.
                const juce::ScopedLock sl (eng.engineLock);
                text = eng.fileStatusText;
            }
            if (text.isNotEmpty())
                showStatus (text);
            return;
        }

        case GuiEvent::codeChannelChanged:
            // Our own word: the synthesizer or a key changed the MIDI channel.
            if (frontPanel != nullptr && frontPanel->appBar != nullptr)
                frontPanel->refreshChannelLabel (frontPanel->appBar->channelLabel);
            return;

        default:
            break;
    }

    if (code >= 0x430 && code <= 0x43F)
    {
        // Ends the transfer only when a progress overlay is open.
        if (progressOverlay != nullptr)
            endTransfer();
        return;
    }

    if (code >= 0x440 && code <= 0x44F)
    {
        // Two 8-bit values from bits 8 to 15 and bits 0 to 7 of the word go to the progress bar.
        if (progressOverlay != nullptr)
            progressOverlay->ValuePBChanged ((int) ((word >> 8) & 0xFFu), (int) (word & 0xFFu));
        return;
    }

    if (code >= 0x460 && code <= 0x46F)
    {
        // Refilled with the grid's current mode and argument.
        if (bankBrowser != nullptr && bankBrowser->grid != nullptr)
            bankBrowser->grid->Populate (bankBrowser->grid->mode, bankBrowser->grid->modeArgument);
        return;
    }

    if (code >= 0x500 && code <= 0x50F)
        highlightPreset();
}

void MainComp::showParameter (int p)
{
    // Whoever changed a step, the open sequencer window shows it once the drain is done.
    if (p >= SeqSteps::firstByte && p <= SeqSteps::lastByte && sequencerRefresh == SequencerRefresh::none)
        sequencerRefresh = SequencerRefresh::ifStale;

    if (frontPanel == nullptr)
        return;

    if (p <= lastVoiceDescriptor)
    {
        // panelId gives the section showing the parameter; only sections 1 to 20 have visible
        // controls.
        const int g = processor->getDescriptors().panelId[p];
        if (g < 1 || g > 20)
            return; // no visible control

        auto* section = frontPanel->getSection (g);
        if (section == nullptr || section->controlFor (p) == nullptr)
            return;

        const auto& controlIndex = processor->getControlIndex();
        // Parameters past the control index map to control 0, and indices outside the section's
        // controls are ignored.
        const int i = p < controlIndex.size() ? controlIndex.getUnchecked (p) : 0;
        const auto& controls = section->getControls();
        if (i < 0 || i >= controls.size())
            return;

        auto* control = controls.getUnchecked (i);
        control->repaint();
        // Controls with dependents also make the section update the controls tied to this
        // parameter.
        if (control->hasDependents)
            section->UpdateControls (p);
        return;
    }

    switch (p)
    {
        case HdSOtherCont::idSeqPlay:
            repaintOtherControl (frontPanel.get(), sequencerSection, p);
            // Play also repaints the sequencer window's own switch when that window is open.
            if (sequencerShown && sequencerWindow != nullptr && sequencerWindow->editor != nullptr
                && sequencerWindow->editor->playSwitch != nullptr)
                sequencerWindow->editor->playSwitch->repaint();
            break;
        case HdSOtherCont::idSeqRecord:
            repaintOtherControl (frontPanel.get(), sequencerSection, p);
            break;
        case HdSOtherCont::idVolume:
            repaintOtherControl (frontPanel.get(), volumeSection, p);
            break;
        default:
            break;
    }
}

void MainComp::showStatus (const juce::String& text)
{
    if (keyboardPanel != nullptr)
    {
        keyboardPanel->statusText = text;
        // Repaints the status strip from x 20: a 600 by 150 panel gives (20, 0, 300, 20); a panel
        // 15 wide gives a negative width, the area is empty and nothing is repainted.
        const juce::Rectangle<int> area (20, 0, juce::jmin (keyboardPanel->getWidth(), 320) - 20,
                                         juce::jmin (keyboardPanel->getHeight(), 20));
        if (! area.isEmpty())
            keyboardPanel->repaint (area);
    }

    if (midiSetupShown && midiSetup != nullptr && midiSetup->statusLabel != nullptr)
    {
        auto& label = *midiSetup->statusLabel;
        // The text is set only when it differs, but the label is repainted either way.
        if (label.getText() != text)
            label.setText (text);
        label.repaint();
    }
}

void MainComp::highlightPreset()
{
    if (libraryWindow == nullptr)
        return;

    auto* content = libraryWindow->getContent();
    if (content == nullptr || content->presetPage == nullptr || content->presetPage->list == nullptr)
        return;

    // Silently: the host's program is already this one.
    content->presetPage->list->followPreset (content->presetPage->currentPreset());
}

void MainComp::Display_Program()
{
    auto& eng = engine();

    // A snapshot, so that the sections below refresh without the lock the audio thread takes.
    int bank = 0, program = 0, category = 0, arp = 0;
    juce::String name;
    {
        const juce::ScopedLock sl (eng.engineLock);
        bank = eng.currentBank;
        program = eng.currentProgram;
        if (eng.presetBank != nullptr)
        {
            category = eng.presetBank->editBuffer[DUV_Program::categoryOffset];
            arp = eng.presetBank->editBuffer[arpSwitchByte];
            name = eng.presetBank->PatchGetName();
        }
    }

    // The snapshot is taken even without a front panel; nothing is drawn then.
    if (frontPanel == nullptr)
        return;

    const juce::String categoryText = category < CategoryNames::numCategories ? CategoryNames::Name (category) : "*/*";
    const juce::String arpMarker = arp != 0 ? "(A)" : "";

    if (auto* section = frontPanel->getSection (3))
        if (auto* display = section->getProgramDisplay())
            display->Set_LCD (bank, program, category, name, categoryText, {}, arpMarker);

    if (frontPanel->sevenSeg != nullptr)
        frontPanel->sevenSeg->repaint();

    // Every section reloads all its parameters from the new program.
    for (auto* section : frontPanel->getSections())
        section->UpdateAllParameters();

    repaintOtherControl (frontPanel.get(), GroupClass::bannerSection, HdSOtherCont::idFactoryBank);

    // An open sequencer window is redrawn in full for the new program.
    if (sequencerShown && sequencerWindow != nullptr && sequencerWindow->editor != nullptr)
        sequencerWindow->editor->Update_Sequencer();
}
