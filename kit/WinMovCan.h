#pragma once

#include "kit/ListenerList.h"
#include "kit/winToolListener.h"

// The window-button strip that the system's own windows draw in place of the title-bar
// buttons. Only the close button is shown: a click on the strip reports 122 to the listeners.
// In mode 124 the click is recorded and nobody is told (there is no modal loop to end).
class WinMovCan : public juce::Component
{
public:
    static constexpr int codeMinimise = 120;
    static constexpr int codeFullScreen = 121;
    static constexpr int codeClose = 122;
    static constexpr int modeModal = 124;

    // The arguments are not applied: every strip starts with the close button only.
    WinMovCan (bool unused1 = false, bool unused2 = false, bool unused3 = false, int unused4 = 0);
    ~WinMovCan() override;

    // Whether the strip shows its close button and answers the mouse.
    bool isCloseLayout() const noexcept { return ! threeButtons && ! extraButtons && stripEnabled; }

    // Where the close button is drawn (from source x closeX, 16 x 17).
    juce::Rectangle<int> closeBounds() const noexcept { return { 0, 2, buttonWidth, buttonHeight }; }

    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    static constexpr int buttonWidth = 16;
    static constexpr int buttonHeight = 17;

    int mode = 0;
    ListenerList<winToolListener> listeners;
    int lastActionCode = 0;
    int pressedCode = 0;
    juce::Image offImage, onImage;
    const int closeX = 0, minimiseX = 18, fullScreenX = 34;
    bool hoverMinimise = false, hoverFullScreen = false, hoverClose = false;
    bool threeButtons = false;
    bool extraButtons = false;
    bool stripEnabled = true;   // cleared: draws nothing and ignores the mouse

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WinMovCan)
};
