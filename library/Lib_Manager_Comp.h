#pragma once

#include "engine/VemoraJuce.h"
#include "kit/KeyPlayListener.h"
#include "kit/LibButListener.h"

#include <memory>

class KeyPlayClass;
class LibBut;
class LibClass;
class Lib_Manager_Win;
class Plugin_Bank;
class ProcessorAccess;
class WinMovCan;

// The library window's content: the title band, the two page buttons, the window-button strip,
// the key catcher (which is also the drag handle) and the LIBRARY and PRESET BANK pages. Each
// page is built the first time it is shown and then only hidden, so it keeps its state.
// Closing goes through the strip's listeners, which hide the window.
class Lib_Manager_Comp : public juce::Component,
                         public LibButListener,
                         public KeyPlayListener,
                         public juce::ChangeBroadcaster
{
public:
    static constexpr int buildWidth = 500;
    static constexpr int defaultWidth = 1000, defaultHeight = 620;

    static constexpr int idPresetBank = 1218, idLibrary = 1217, idDone = 1201;
    static constexpr int keyContext = 110;
    static constexpr int keyEscape = 27;

    static constexpr juce::uint32 backgroundColour = 0xff373535;
    static constexpr juce::uint32 bandColour = 0xff0a0a0a;
    static constexpr juce::uint32 titleColour = 0xffede9e9;
    static constexpr juce::uint32 hintColour = 0xffcebdbd;
    static constexpr juce::uint32 catcherBackground = 0x000a0a0a;
    static constexpr juce::uint32 catcherText = 0xffffffff;

    // Builds the page buttons, the strip, the PRESET BANK page (by pressing its button), the key
    // catcher and the hint label, in that order.
    explicit Lib_Manager_Comp (ProcessorAccess& processor);
    ~Lib_Manager_Comp() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    // LibButListener: 1218 PRESET BANK, 1217 LIBRARY, 1201 a page's DONE.
    void LibBut_Clicked (LibBut* button, int id) override;
    void LibBut_Enter (LibBut* button, int id) override;
    void LibBut_Exit (LibBut* button, int id) override;

    // KeyPlayListener: Escape closes; the catcher is a drag handle.
    bool KeyPlayCommand (int context, unsigned char code, bool shift, bool alt, bool command, bool ctrl) override;
    void KeyPressed (const juce::KeyPress&, int) override {}
    void KPMouseDown (int x, int y) override;
    void KPMouseUp (int, int) override {}
    void KPMouseDrag (int x, int y) override;

    void Show_FXB (bool unused = false);
    void Show_LIB (bool unused = false);

    // Asks the strip's listeners to close the window (they hide it).
    void closeWindow();

    // "RIDE 5 : " and the title of the page shown.
    juce::String titleText() const;

    static juce::Rectangle<int> titleBand (int w) noexcept { return { 0, 4, w, 20 }; }
    static juce::Rectangle<int> stripBounds() noexcept { return { 2, 3, 54, 22 }; }
    static juce::Rectangle<int> pageButtonBounds (int index) noexcept { return { 20 + 110 * index, 22, 100, 34 }; }
    static juce::Rectangle<int> pageBounds (int w, int h) noexcept { return { 0, 50, w, h - 92 }; }
    static juce::Rectangle<int> hintBounds (int w, int h) noexcept { return { w - 400, h - 30, 400, 24 }; }
    static juce::Rectangle<int> catcherBounds() noexcept { return { 100, 4, 200, 20 }; }
    static juce::Rectangle<int> hiddenPageBounds() noexcept { return { -1000, -1000, 20, 20 }; }

    // A press above this y may drag the window; the dragging-hand cursor shows up to and with titleCursorBottom.
    static constexpr int dragZoneBottom = 20;
    static constexpr int titleCursorBottom = 21;

    ProcessorAccess& processor;
    std::unique_ptr<juce::Label> hintLabel;
    juce::String title;                  // of the page shown; empty until one is
    bool dragging = false;
    juce::Point<int> lastDragPoint;
    juce::Point<int> pressPoint;
    Lib_Manager_Win* window = nullptr;   // moved by a drag; not owned
    std::unique_ptr<KeyPlayClass> keyCatcher;
    std::unique_ptr<WinMovCan> strip;
    std::unique_ptr<Plugin_Bank> presetPage;          // null until PRESET BANK is first shown
    juce::OwnedArray<LibBut> pageButtons;             // PRESET BANK, then LIBRARY
    std::unique_ptr<LibClass> libraryPage;            // null until LIBRARY is first shown

private:
    void moveWindowBy (juce::Point<int> distance);
    static void park (juce::Component* page);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lib_Manager_Comp)
};
