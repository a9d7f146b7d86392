#pragma once

#include "kit/ListenerList.h"
#include "sequencer/editor/sVer_Listener.h"

class SeqPolyClass;

// The key ruler left of the note grid: a piano key a pitch row, with the names of the C keys.
// A drag moves the grid's rows with the mouse; the wheel moves them two rows at a time.
class Sqp_Vertical_Control : public juce::Component
{
public:
    explicit Sqp_Vertical_Control (SeqPolyClass& hub);
    ~Sqp_Vertical_Control() override;

    void addListener (sVer_Listener* listener) { listeners.add (listener); }
    void removeListener (sVer_Listener* listener) { listeners.remove (listener); }

    // Renders all 128 key rows for the hub's row height, and the visible part.
    void resized() override;
    // Renders the visible part for the hub's top row; the caller repaints.
    void Set_Position (int unused = 0);

    // One octave, B at the top, C at the bottom: rounded keys of a corner size, or plain ones.
    static void paint_seqKeyImg_LG (juce::Graphics& g, float x, float y, float keyHeight, float corner, float unused = 0.0f);
    static void paint_seqKeyImg_SM (juce::Graphics& g, float x, float y, float keyHeight, float unused1 = 0.0f, float unused2 = 0.0f);

    enum class KeyStyle { large4, large2, small };
    static KeyStyle keyStyleFor (int rowHeight) noexcept
    {
        return rowHeight >= 21 ? KeyStyle::large4 : rowHeight >= 16 ? KeyStyle::large2 : KeyStyle::small;
    }
    // The box of the label of C key n (0, 12, ... 120) in the key image: its bottom is that row's bottom.
    static juce::Rectangle<int> labelBox (int note, int rowHeight) noexcept { return { 4, rowHeight * (128 - note) - 20, 200, 20 }; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent&) override {}
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    SeqPolyClass& hub;
    int pressTopRow = 0;
    int pressY = 0;
    juce::Image keyImage;
    juce::Image viewImage;

    static constexpr juce::uint32 backgroundColour = 0xFF423E44;
    static constexpr juce::uint32 whiteKeyColour = 0xFFE7E4E4;
    static constexpr juce::uint32 keyOutlineColour = 0xFF494949;
    static constexpr juce::uint32 labelColour = 0xFFE9E9E9;
    static constexpr int keyWidth = 34;

private:
    ListenerList<sVer_Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Sqp_Vertical_Control)
};
