/*
 * Builds and runs the MIDI setup panel. The constructor lays out labels, check boxes, buttons and
 * the advice text at fixed unscaled positions, and leaves out the clock, thru and latency controls
 * in the control build. The caller passes port state in through showPorts, which turns the port
 * control's device lists and open indexes into two PortView values for paint to draw. User actions
 * arrive as change messages, button actions and popup-menu callbacks, and report passes them on to
 * the listeners as numeric codes. The globals window is created on demand and destroyed when
 * closed, either at once or after a short timer when its own close box asks.
 */
#include "main/MIDI_Setup.h"
#include "main/Global_Container.h"
#include "main/MIDI_Sync.h"

#include "engine/MIDI_PORTS_Control.h"
#include "engine/MidiCntrState.h"
#include "engine/ParDes.h"
#include "kit/Check_But.h"
#include "kit/HdsBut.h"
#include "kit/HdsLabel.h"
#include "kit/SkinFonts.h"

namespace
{
const juce::Colour captionColour (0xfff3f3f3);
const juce::Colour statusColour (0xffffb347); // a port that needs the user's attention

// Copies each entry's device info in list order, so menu entry k + 1 names infos[k].
juce::Array<juce::MidiDeviceInfo> infosOf (const juce::ReferenceCountedArray<MidiDeviceListEntry>& entries)
{
    juce::Array<juce::MidiDeviceInfo> infos;
    for (auto* entry : entries)
        infos.add (entry->deviceInfo);
    return infos;
}

juce::StringArray menuNames (const juce::Array<juce::MidiDeviceInfo>& devices)
{
    // Entry 0 is always "NONE", so a device's menu entry is its list index plus one, and a list
    // with no devices holds one name.
    juce::StringArray names ("NONE");
    for (const auto& info : devices)
        names.add (info.name);
    return names;
}
} // namespace

// Key caps in panel coordinates: the first twelve form a chromatic octave from C, upper-row keys
// at y 332 and lower-row keys at y 365. The last four change velocity and octave.
const MIDI_Setup::KeyCap MIDI_Setup::keyCaps[16] = {
    { 422, 365, "Z", "C" },    { 437, 332, "S", "C#" },   { 453, 365, "X", "D" },    { 468, 332, "D", "D#" },
    { 484, 365, "C", "E" },    { 515, 365, "V", "F" },    { 530, 332, "G", "F#" },   { 546, 365, "B", "G" },
    { 561, 332, "H", "G#" },   { 577, 365, "N", "A" },    { 592, 332, "J", "A#" },   { 608, 365, "M", "B" },
    { 672, 332, "U", "Vel-" }, { 703, 332, "I", "Vel+" }, { 734, 332, "O", "Oct-" }, { 765, 332, "P", "Oct+" },
};

MIDI_Setup::MIDI_Setup (MidiCntrState& e) : engine (e)
{
    statusLabel = std::make_unique<HdsLabel>();
    statusLabel->fontName = "Arial";
    statusLabel->fontHeight = 13.0f;
    statusLabel->textColour = juce::Colours::white;
    statusLabel->justification = juce::Justification::centred;
    statusLabel->background = 0;
    statusLabel->setText ("------");
    statusLabel->setBounds (20, 36, 400, 14);
    addAndMakeVisible (*statusLabel);

    sysexSizeBox = std::make_unique<HdsLabel>();
    sysexSizeBox->fontName = "Arial";
    sysexSizeBox->fontHeight = 12.0f;
    sysexSizeBox->textColour = juce::Colours::white;
    sysexSizeBox->justification = juce::Justification::centred;
    sysexSizeBox->background = 2;
    sysexSizeBox->fillColour = juce::Colours::black;
    sysexSizeBox->outlineColour = juce::Colour (0xff9f9f9f);
    // The starting text comes from the port control's chunk choice; when the engine has no port
    // control, choice 0 is used.
    sysexSizeBox->setText (sysexSizeText (engine.portControl != nullptr ? engine.portControl->sysexChunkChoice.load() : 0));
    sysexSizeBox->setBounds (160, 162, 100, 16);
    sysexSizeBox->addChangeListener (this);
    addAndMakeVisible (*sysexSizeBox);

    // The thru and program-change boxes are loaded but never shown: this panel does not offer
    // them. The control build has no clock, thru or latency to set.
    const bool control = engine.buildVariant == BuildVariant::Control;
    if (! control)
        addCheckBox (clockBox, "Clock ON/OFF", 14.0f, 40, 220, true);
    // The program-change box is always created and listened to, but it starts hidden.
    addCheckBox (programChangeBox, "Control Program Change with Automation", 13.0f, 374, 52, false);
    if (! control)
    {
        addCheckBox (portToHostBox, "THRU: MIDI In Port -> Host", 13.0f, 374, 82, false);
        addCheckBox (hostToPortBox, "THRU: Host -> MIDI Out Port", 13.0f, 374, 112, false);
    }
    // In the control build the key-play box moves up to y 92, since the thru boxes do not exist
    // there.
    addCheckBox (keysBox, "Play Notes Using Computer Keys", 14.0f, 374, control ? 92 : 152, true);
    // The box is ticked only when the stored settings byte is exactly 1; any other value leaves it
    // clear.
    keysBox->ticked = engine.settingsByte (MidiCntrState::settingsKeyPlayByte) == 1;

    if (! control)
    {
        // latencyPanel stays null in the control build, so any code that uses it must check for
        // null first.
        latencyPanel = std::make_unique<MIDI_Sync>();
        latencyPanel->setBounds (340, 180, 310, 80);
        addAndMakeVisible (*latencyPanel);
    }

    globalsButton = std::make_unique<HdsBut> ("GLOBALS", globalsButtonId);
    globalsButton->InitializeMe (666, 210, 70, 18);
    globalsButton->addListener (this);
    addAndMakeVisible (*globalsButton);

    okButton = std::make_unique<HdsBut> ("OK", okButtonId);
    okButton->InitializeMe (666, 240, 70, 18);
    okButton->addListener (this);
    addAndMakeVisible (*okButton);

    advice = std::make_unique<juce::Label> ("glbLabel", adviceText());
    advice->setFont (SkinFonts::font ("Arial", 14.0f));
    advice->setColour (juce::Label::textColourId, juce::Colours::white);
    advice->setJustificationType (juce::Justification::centredLeft);
    advice->setEditable (false);
    advice->setBounds (20, 270, 360, 160);
    addAndMakeVisible (*advice);

    setSize (boxWidth, boxHeight);
}

MIDI_Setup::~MIDI_Setup()
{
    // The timer is stopped first so that a pending delayed close cannot run hide_Globals while the
    // panel is being destroyed.
    stopTimer();
    if (globalsWindow != nullptr)
        globalsWindow->removeListener (this);
    globalsWindow.reset();
}

void MIDI_Setup::addCheckBox (std::unique_ptr<Check_But>& box, const juce::String& caption, float fontSize,
                              int x, int y, bool visible)
{
    // Replaces whatever box the slot held. addChildComponent leaves visibility to the flag, which
    // the hidden program-change and thru boxes depend on.
    box = std::make_unique<Check_But>();
    box->caption = caption;
    box->fontSize = fontSize;
    box->textColour = 0xffffffff;
    box->setBounds (x, y, 300, 18);
    box->addChangeListener (this);
    addChildComponent (*box);
    box->setVisible (visible);
}

juce::String MIDI_Setup::adviceText()
{
    return "RIDE 5 Global Settings should be set manually as follows:\n"
           "\n"
           "MIDI Channel = ALL\n"
           "Param Xmit = NRPN\n"
           "Param Rcv = NRPN\n"
           "MIDI Control = ON\n"
           "MIDI SysEx = USB or MIDI depending on connection\n"
           "MIDI Out = USB or MIDI depending on connection";
}

void MIDI_Setup::report (int code, int value)
{
    // Both numbers go to every listener unchanged.
    listeners.call ([code, value] (MIDI_SetupListener& l) { l.Config_MIDI (code, value); });
}

//==============================================================================
MIDI_Setup::PortView MIDI_Setup::portView (bool isInput, const juce::StringArray& names, int openIndex,
                                           const juce::String& storedName)
{
    PortView view;

    // An open device wins when its entry exists. Example: with names {"NONE", "A", "B"} and
    // openIndex 1, the view gets choice 2, the name "B", the LED on and no status.
    if (openIndex >= 0 && openIndex + 1 < names.size())
    {
        view.choice = openIndex + 1;
        view.name = names[view.choice];
        view.open = true;
        return view;
    }

    // Otherwise the box shows the stored name, or "NONE" when the stored name is empty; fewer than
    // two names means no devices are listed.
    const bool noDevices = names.size() < 2;
    const juce::String none ("NONE");
    const auto stored = storedName.isEmpty() ? none : storedName;
    view.name = stored;

    if (stored == none)
        view.choice = 0;
    else
        view.choice = names.indexOf (stored, false, 1);

    // The name stays, so the next start tries the device again.
    if (noDevices)
        view.status = isInput ? "No MIDI inputs found" : "No MIDI outputs found";
    else if (view.choice < 0)
        view.status = "Not found";
    else if (view.choice > 0)
        view.status = "Could not be opened";

    return view;
}

void MIDI_Setup::showPorts (const MIDI_PORTS_Control& ports, const juce::StringArray& portNames)
{
    inputDevices = infosOf (ports.inDevices);
    outputDevices = infosOf (ports.outDevices);
    inputNames = menuNames (inputDevices);
    outputNames = menuNames (outputDevices);

    // Passing -1 for a closed port makes portView fall back to the stored name; portNames[0]
    // belongs to the input and portNames[1] to the output.
    inputView = portView (true, inputNames, ports.inOpen ? ports.inIndex.load() : -1, portNames[0]);
    outputView = portView (false, outputNames, ports.outOpen ? ports.outIndex.load() : -1, portNames[1]);
    // Stored as a menu entry, so an index of -1 becomes 0.
    thirdChoice = ports.thirdIndex + 1;

    // Only the port area is repainted.
    repaint (portArea());
}

std::optional<juce::MidiDeviceInfo> MIDI_Setup::deviceAt (bool isInput, int entry) const
{
    const auto& devices = isInput ? inputDevices : outputDevices;
    // entry is a device-list index, that is, the menu choice minus one, so "NONE" (-1) and
    // anything past the end give no device.
    if (juce::isPositiveAndBelow (entry, devices.size()))
        return devices.getReference (entry);
    return std::nullopt;
}

void MIDI_Setup::PopPorts (int which)
{
    // Every code other than 302 uses the input names, 301 included.
    const auto& names = which == 302 ? outputNames : inputNames;
    if (names.size() < 2)
        return; // "NONE" alone is no choice

    ParDes menu;
    // Menu ids start at 1 because 0 means the menu was dismissed. The callback subtracts one, so
    // "NONE" reports 0 and the second device reports 2.
    for (int i = 0; i < names.size(); ++i)
        menu.menu_Add (i + 1, names[i]);

    menu.SimplePopupMenu (nullptr, [safe = juce::Component::SafePointer<MIDI_Setup> (this), which] (int chosen)
    {
        // The SafePointer turns the callback into a no-op if the panel is deleted before the menu
        // answers, and chosen 0 is a dismissal.
        if (safe != nullptr && chosen > 0)
            safe->report (which, chosen - 1);
    });
}

void MIDI_Setup::mouseDown (const juce::MouseEvent& e)
{
    const int x = e.x, y = e.y;
    // The click areas are the interiors of the two 290×24 port boxes, with strict bounds. The
    // third port has no click area here.
    if (x > 40 && x < 330 && y > inputBoxY && y < inputBoxY + 24)
        PopPorts (300);
    else if (x > 40 && x < 330 && y > outputBoxY && y < outputBoxY + 24)
        PopPorts (302);
}

//==============================================================================
void MIDI_Setup::chooseSysexSize (int id)
{
    // Only ids 1 and 2 act: id 1 sets choice 0 ("SySex Size") and id 2 sets choice 1 ("256"). A
    // dismissal (0) or any other id changes nothing.
    if (id != 1 && id != 2)
        return;

    // Kept in memory; the ports file gets it when the panel closes.
    if (engine.portControl != nullptr)
        engine.portControl->sysexChunkChoice = id - 1;
    // The box text changes even when the engine has no port control.
    sysexSizeBox->setText (sysexSizeText (id - 1));
}

void MIDI_Setup::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // A change message from the SysEx box opens its two-entry menu anchored at the box.
    if (source == sysexSizeBox.get())
    {
        ParDes menu;
        menu.menu_Add (1, sysexSizeText (0));
        menu.menu_Add (2, sysexSizeText (1));
        menu.SimplePopupMenu (sysexSizeBox.get(), [safe = juce::Component::SafePointer<MIDI_Setup> (this)] (int chosen)
        {
            if (safe != nullptr)
                safe->chooseSysexSize (chosen);
        });
        return;
    }

    if (source == keysBox.get())
    {
        // Key playing is set on the engine directly instead of going through report.
        engine.setKeyboardPlay (keysBox->ticked);
        return;
    }

    // Boxes that are never created in the control build are null, and the null check keeps them
    // from matching.
    const std::pair<Check_But*, int> reports[] = {
        { clockBox.get(), 206 }, { programChangeBox.get(), 212 }, { hostToPortBox.get(), 202 }, { portToHostBox.get(), 210 },
    };
    for (const auto& [box, code] : reports)
        if (box != nullptr && source == box)
            report (code, box->ticked ? 1 : 0);
}

void MIDI_Setup::Action_HdsButton (HdsBut* button, int)
{
    // OK only reports 203; closing the panel is left to the listener.
    if (button == okButton.get())
        report (203, 0);
    else if (button == globalsButton.get())
        show_Globals();
}

//==============================================================================
void MIDI_Setup::show_Globals()
{
    // A second press of GLOBALS closes the window, so the button toggles it.
    if (globalsShown)
    {
        hide_Globals();
        return;
    }

    globalsShown = true;
    advice->setVisible (false);

    // A new window is built on every opening and destroyed on closing, so none of its state
    // carries over between openings.
    globalsWindow = std::make_unique<Global_Container> (engine);
    globalsWindow->createControls();
    // globalsY keeps the window inside the panel: a height of 600 puts it at 200 (600 - 400), a
    // height of 800 at 285, and it never goes above 0.
    globalsWindow->setBounds (boxLeft, globalsY (getHeight()), boxWidth, globalsHeight);
    addAndMakeVisible (*globalsWindow);
    globalsWindow->addListener (this);
    globalsWindow->setAlwaysOnTop (true);
    // Reports 220 with 1 so the listener can make room for globalsHeight.
    report (globalsShownCode, 1);
}

void MIDI_Setup::hide_Globals()
{
    // The timer is stopped even when nothing is shown, so a direct close also cancels a pending
    // delayed one.
    stopTimer();
    if (! globalsShown)
        return;

    globalsShown = false;
    if (globalsWindow != nullptr)
        globalsWindow->removeListener (this);
    globalsWindow.reset();
    advice->setVisible (true);
    report (globalsShownCode, 0);
}

// The close box reports from inside the window's own mouse handler, so the window goes a
// moment later; a second click meanwhile only restarts the wait.
void MIDI_Setup::Config_Glb (int code, int)
{
    // Every other code from the globals window is ignored here.
    if (code == 2222)
        startTimer (globalsCloseDelayMs);
}

void MIDI_Setup::timerCallback()
{
    // The timer is stopped first so each wait closes the window only once.
    stopTimer();
    hide_Globals();
}

void MIDI_Setup::resized()
{
    // Keeps the window's position in step with the panel's height as it changes.
    if (globalsWindow != nullptr)
        globalsWindow->setBounds (boxLeft, globalsY (getHeight()), boxWidth, globalsHeight);
}

//==============================================================================
void MIDI_Setup::paint (juce::Graphics& g)
{
    // Darkens the whole panel area before the box is drawn over it.
    g.fillAll (juce::Colour (0xaa000000));

    const auto box = juce::Rectangle<float> ((float) boxLeft, (float) boxTop, (float) boxWidth, (float) boxHeight);
    g.setColour (juce::Colour (0xdd15222a));
    g.fillRoundedRectangle (box, 10.0f);
    g.setColour (juce::Colour (0xdd457089));
    g.drawRoundedRectangle (box, 10.0f, 3.0f);

    g.setColour (captionColour);
    g.setFont (SkinFonts::font ("Arial", 14.0f));
    g.drawSingleLineText ("MIDI In Port", 40, 64);
    g.drawSingleLineText ("MIDI Out Port", 40, 114);
    g.drawSingleLineText ("SysEx Buffer Size:", 40, 174);

    g.setColour (juce::Colour (0xff888888));
    g.setFont (SkinFonts::font ("Arial", 12.0f));
    g.drawSingleLineText ("Change only if receiving causes an error (Receiving SysEx).", 40, 194);

    // Only visible boxes draw their captions, and boxes that were never built are skipped.
    for (auto* box : { clockBox.get(), portToHostBox.get(), hostToPortBox.get(), programChangeBox.get(), keysBox.get() })
        if (box != nullptr && box->isVisible())
            box->PrintOver (g);

    Make_Keyboard (g);

    paintPort (g, inputBoxY, inputView);
    paintPort (g, outputBoxY, outputView);
}

void MIDI_Setup::paintPort (juce::Graphics& g, int y, const PortView& view)
{
    const auto area = portBox (y);
    g.setColour (juce::Colour (0xff282626));
    g.fillRect (area);
    g.setColour (juce::Colour (0xfffbffff));
    g.drawRect (area, 1);

    g.setColour (juce::Colours::white);
    g.setFont (SkinFonts::font ("Arial", 14.0f));
    g.drawSingleLineText (view.name, 44, y + 16);

    const auto led = portLed (y).toFloat();
    // The LED is bright red while the port is open and dark otherwise, each with a contrasting
    // outline.
    g.setColour (view.open ? juce::Colour (0xffff0000) : juce::Colour (0xff432d24));
    g.fillRect (led);
    g.setColour (view.open ? juce::Colour (0xff432d24) : juce::Colours::black);
    g.drawRoundedRectangle (led, 2.0f, 1.0f);

    // A status text appears only when portView set one, and it is clipped to its box beside the
    // LED.
    if (view.status.isNotEmpty())
    {
        g.setColour (statusColour);
        g.setFont (SkinFonts::font ("Arial", 13.0f));
        g.drawText (view.status, portStatusBox (y), juce::Justification::centredLeft, true);
    }
}

void MIDI_Setup::Make_Keyboard (juce::Graphics& g)
{
    g.setColour (juce::Colours::white);
    g.setFont (SkinFonts::font ("Arial", 14.0f));
    g.drawText ("Computer Key Assignment (Shift+):", 422, 290, 300, 22, juce::Justification::centredLeft, false);

    const auto small = SkinFonts::font ("Arial", 12.0f);
    for (const auto& cap : keyCaps)
    {
        // Each cap shows its key letter in black at the top and its function in white below.
        const juce::Rectangle<int> area (cap.x, cap.y, keyCapWidth, keyCapHeight);
        g.setColour (juce::Colour (0xff7d7d7d));
        g.fillRect (area);
        g.setColour (juce::Colours::white);
        g.drawRect (area, 1);

        g.setFont (small);
        g.setColour (juce::Colours::black);
        g.drawText (cap.key, cap.x, cap.y + 2, keyCapWidth, 12, juce::Justification::centred, false);
        g.setColour (juce::Colours::white);
        g.drawText (cap.function, cap.x, cap.y + 16, keyCapWidth, 12, juce::Justification::centred, false);
    }
}
