/*
 * Runs bank transfers between the engine and the synthesizer, started from a MIDI popup menu. A
 * menu id maps to a mode and a first bank. startTransfer puts up a modal progress overlay, sets
 * the engine's transfer flags, and then either requests the first program of a receive or starts
 * this component's timer for a transmit. transmit_PROGRAM sends one program per step and
 * reschedules the timer, 100 ms apart within a bank and 1000 ms between banks. endTransfer clears
 * the flags, removes the overlay and stops the timer, while closeTransferWithEditor ends a
 * transmit but lets a receive go on without its overlay.
 */
#include "main/MainComp.h"
#include "main/BankComp.h"

#include "engine/Bank_Program.h"
#include "engine/MidiCntrState.h"
#include "engine/UiSeam.h"
#include "engine/paramClass.h"
#include "kit/HdsBut.h"
#include "kit/KeyBrd.h"
#include "kit/ProgBar.h"

namespace
{
// Values stored in the engine's transferMode and transmitMode; startTransfer rejects any other
// mode.
constexpr int modeReceiveBank = 0;
constexpr int modeReceiveAll = 7;
constexpr int modeTransmitBank = 100;
constexpr int modeTransmitUser = 107;
constexpr int modeTransmitFactory = 109;

constexpr int firstIntervalMs = 10;
constexpr int programIntervalMs = 100;
constexpr int bankIntervalMs = 1000;

// The all-banks transmits walk user banks 0 to 15 or factory banks 16 to 31, each from program 0
// to 15.
constexpr int lastUserBank = 15;
constexpr int firstFactoryBank = 16;
constexpr int lastFactoryBank = 31;
constexpr int lastProgram = 15;

bool isTransmitMode (int mode) noexcept
{
    return mode == modeTransmitBank || mode == modeTransmitUser || mode == modeTransmitFactory;
}
} // namespace

// Ids 1 to numSynthBanks receive bank id - 1, ids from 101 transmit to bank id - 101 (so 103 is
// bank 2), and 200, 300 and 400 are the all-banks actions. Any other id, including 0 from a
// dismissed menu, gives a default TransferChoice, and the caller acts only when its mode is not
// negative.
MainComp::TransferChoice MainComp::transferForMenuChoice (int id)
{
    constexpr int banks = MidiCntrState::numSynthBanks;

    // Only ids naming a bank the synthesizer has: a request for any other would never be answered.
    if (id >= 1 && id <= banks)
        return { modeReceiveBank, id - 1 };
    if (id >= 101 && id < 101 + banks)
        return { modeTransmitBank, id - 101 };
    if (id == 200)
        return { modeReceiveAll, 0 };
    // The user transmit starts at bank 0 and the factory transmit at bank 16.
    if (id == 300)
        return { modeTransmitUser, 0 };
    if (id == 400)
        return { modeTransmitFactory, firstFactoryBank };
    return {};
}

void MainComp::showTransferMenu()
{
    auto& eng = engine();

    // The menu answers later, so the bank it names as the source is fixed now.
    int sourceBank;
    {
        const juce::ScopedLock sl (eng.engineLock);
        sourceBank = eng.currentBank;
    }

    juce::PopupMenu receive, transmit;
    // Receive ids are bank + 1, so id 0 stays free, and transmit ids are bank + 101.
    for (int bank = 0; bank < MidiCntrState::numSynthBanks; ++bank)
    {
        receive.addItem (bank + 1, MidiCntrState::BankName (bank, true, false));
        transmit.addItem (bank + 101, MidiCntrState::BankName (bank, true, false));
    }

    juce::PopupMenu menu;
    menu.addSubMenu ("Receive Program Bank ", receive);
    menu.addItem (200, "Receive All Banks");
    menu.addSeparator();
    menu.addSubMenu ("Transmit " + MidiCntrState::BankName (sourceBank, true, false) + " Bank to:", transmit);
    menu.addItem (300, "Transmit All User Banks");
    menu.addItem (400, "Transmit All Factory Banks");

    // The menu is anchored on the browser's MIDI button when there is one, otherwise on this
    // component.
    juce::Component* target = this;
    if (bankBrowser != nullptr && bankBrowser->midiButton != nullptr)
        target = bankBrowser->midiButton.get();

    UiSeam::showMenu (std::move (menu), juce::PopupMenu::Options().withTargetComponent (target), paramClass::setLAF(),
                      [safeThis = juce::Component::SafePointer<MainComp> (this), sourceBank] (int chosen)
                      {
                          // sourceBank, fixed when the menu opened, is passed on for receives too,
                          // although startTransfer uses it only for a transmit.
                          const auto choice = transferForMenuChoice (chosen);
                          if (safeThis != nullptr && choice.mode >= 0)
                              safeThis->startTransfer (choice.mode, choice.firstBank, sourceBank);
                      });
}

void MainComp::startTransfer (int mode, int firstBank, int sourceBank)
{
    auto& eng = engine();
    const bool receive = mode == modeReceiveBank || mode == modeReceiveAll;

    // Unknown modes are dropped before anything is built.
    if (! receive && ! isTransmitMode (mode))
        return;
    // One transfer at a time: a second overlay would orphan the first.
    if (eng.transferRunning || progressOverlay != nullptr)
        return;

    const int width = getWidth();
    const int height = getHeight();

    // The overlay covers the whole window.
    progressOverlay = std::make_unique<ProgBar> (width, height);
    progressOverlay->setBounds (0, 0, width, height);
    addChildComponent (*progressOverlay);

    // From here transferBusy reports true, so the about, banks and search overlays refuse to open.
    eng.transferRunning = true;
    eng.transferMode = mode;

    progressOverlay->setAlwaysOnTop (true);
    // Presses of the cancel button reach this component as a listener, and endTransfer removes it
    // again.
    progressOverlay->cancelButton->addListener (this);
    // Focus only reaches a window on the screen.
    progressOverlay->enterModalState (isShowing());

    if (receive)
    {
        eng.bankReceiveOn = true;
        // No timer is started for a receive; only this first request, for program 0 of firstBank,
        // is made here.
        eng.requestTransferProgram (firstBank, 0);
        return;
    }

    // Kept on this component for sendTransmitProgram, which runs on later timer steps.
    transmitSourceBank = sourceBank;
    eng.transmitMode = mode;
    // The factory transmit starts at bank 16 whatever firstBank holds.
    eng.transferBank = mode == modeTransmitFactory ? firstFactoryBank : firstBank;
    eng.transferProgram = 0;
    eng.transmitRunning = true;
    // The first step is scheduled 10 ms out on this component's timer.
    startTimer (firstIntervalMs);
}

// Returns 0 when no step is scheduled, as after the last program.
int MainComp::transmitPacingInterval() const noexcept
{
    return isTimerRunning() ? getTimerInterval() : 0;
}

void MainComp::transmit_PROGRAM()
{
    auto& eng = engine();
    // The timer is stopped on entry, so each step runs once and must restart the timer for the
    // transfer to continue.
    stopTimer();

    const int mode = eng.transmitMode;
    const int bank = eng.transferBank;
    const int program = eng.transferProgram;

    // Only a running transmit steps: the mode and counters keep their values after an end.
    if (! isTransmitMode (mode) || ! eng.transmitRunning || program < 0 || program > lastProgram)
        return;

    if (progressOverlay != nullptr)
        progressOverlay->ValuePBChanged (bank, program);

    // The counter advances after the send, so it always names the next program to go out.
    sendTransmitProgram (mode, bank, program);
    eng.transferProgram = program + 1;

    // Programs 0 to 14 schedule the next one after 100 ms, and program 15 finishes the bank.
    if (program < lastProgram)
    {
        startTimer (programIntervalMs);
        return;
    }

    // Only the all-banks modes move on, until bank 15 or 31 has been sent. A user transmit that
    // has just finished bank 3 resumes at bank 4, program 0, after 1000 ms, while a one-bank
    // transmit ends after its 16 programs.
    if ((mode == modeTransmitUser && bank != lastUserBank) || (mode == modeTransmitFactory && bank != lastFactoryBank))
    {
        eng.transferProgram = 0;
        eng.transferBank = bank + 1;
        eng.transmitRunning = true;
        startTimer (bankIntervalMs);
        return;
    }

    endTransfer();
}

void MainComp::sendTransmitProgram (int mode, int bank, int program)
{
    auto& eng = engine();

    // A one-bank transmit copies the menu's source bank into the chosen bank; the all-banks
    // modes send each bank to itself.
    const int source = mode == modeTransmitBank ? transmitSourceBank : bank;
    // An out-of-range source sends nothing, but the step still counts, so the transmit goes on.
    if (source < 0 || source >= MidiCntrState::numSynthBanks)
        return;

    juce::Array<unsigned char> image;
    {
        const juce::ScopedLock sl (eng.engineLock);
        if (auto* slots = eng.synthBanks[source])
        {
            // The image is copied under the lock and sent after the lock is released; a missing
            // bank gives an empty image and no send.
            const auto data = slots->GetDataM (program);
            image.addArray (static_cast<const unsigned char*> (data.getData()), (int) data.getSize());
        }
    }

    if (! image.isEmpty())
        eng.sendProgramDumpOnly (bank, program, image);
}

// Calling this while nothing runs only resets the flags and the key context.
void MainComp::endTransfer()
{
    auto& eng = engine();

    eng.transferRunning = false;
    eng.bankReceiveOn = false;

    if (progressOverlay != nullptr)
    {
        progressOverlay->setVisible (false);
        progressOverlay->exitModalState (0);
    }

    // transferMode goes to -1, outside every mode number.
    eng.transferMode = -1;

    if (progressOverlay != nullptr)
    {
        progressOverlay->cancelButton->removeListener (this);
        removeChildComponent (progressOverlay.get());
        progressOverlay.reset();
    }

    // 0 is the main view's key context.
    setKeyContext (0);

    // Only a transmit has a pacing timer to stop.
    if (eng.transmitRunning)
    {
        eng.transmitRunning = false;
        stopTimer();
    }
}

// Copies programSize bytes of the edit buffer under the lock and sends them as a program; without
// a preset bank nothing is sent. CopyProgram calls this after filling the clipboard.
void MainComp::TransmitBuffer()
{
    auto& eng = engine();

    juce::Array<unsigned char> image;
    {
        const juce::ScopedLock sl (eng.engineLock);
        if (eng.presetBank != nullptr)
            image.addArray (static_cast<const unsigned char*> (eng.presetBank->editBuffer), MidiCntrState::programSize);
    }

    if (! image.isEmpty())
        eng.SEND_PROGRAM (false, false, 0, 0, image);
}

void MainComp::closeTransferWithEditor()
{
    auto& eng = engine();

    // The pacing timer dies with this window, so a transmit ends here, cleanly.
    if (eng.transmitRunning)
    {
        endTransfer();
        return;
    }

    // A receive runs on in the engine and finishes its bank; its flags stay, since a dump may
    // still be due. Only the overlay goes.
    if (progressOverlay != nullptr)
    {
        // transferRunning stays true here, so transferBusy keeps reporting a transfer after the
        // overlay is gone.
        progressOverlay->exitModalState (0);
        progressOverlay->cancelButton->removeListener (this);
        removeChildComponent (progressOverlay.get());
        progressOverlay.reset();
    }
}
