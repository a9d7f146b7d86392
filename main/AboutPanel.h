#pragma once

#include "engine/VemoraJuce.h"

// The splash and about overlay over the whole main window. A click, Escape or the end of its own
// timer sends a change message; the main component then closes and deletes it. While it is shown
// it is modal: the window's keys come to it, not to the main key catcher.
class AboutPanel : public juce::Component,
                   public juce::ChangeBroadcaster,
                   public juce::Timer
{
public:
    static constexpr int contentWidth = 600;
    static constexpr int contentHeight = 460;

    AboutPanel();
    ~AboutPanel() override;

    // Covers (0, 0, w, h) and centres the content box: x in the middle, y a third down.
    void placeIn (int w, int h);
    static juce::Point<int> originFor (int w, int h) noexcept;

    // Runs the close timer once when the time is above 0.
    void startCloseTimer (int milliseconds);

    juce::String versionText() const;
    static juce::String noticeText();

    void mouseDown (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void timerCallback() override;
    void paint (juce::Graphics& g) override;

    bool timerRunning = false;
    int originX = 0;
    int originY = 0;
    juce::String version;
    juce::Image splashImage;
    juce::Image logoImage;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutPanel)
};
