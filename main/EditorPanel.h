#pragma once

#include "engine/VemoraJuce.h"
#include "kit/CorButton.h"
#include "kit/hdsbutListener.h"
#include "main/AppBar.h"
#include "kit/HorScrollClass.h"
#include "kit/SevenSeg.h"
#include "main/GroupClass.h"
#include "main/GroupImg.h"

class HdsCont;
class ProcessorAccess;

// The front panel: the parameter sections and the bottom banner, scaled together, scrolled by
// the bar along the bottom edge, with one section at a time shown enlarged on request.
class EditorPanel : public juce::Component,
                    public juce::ChangeListener,
                    public hdsbutListener
{
public:
    static constexpr int numSections = GroupClass::numSections;
    static constexpr int bottomBannerIndex = GroupClass::bannerSection;
    static constexpr int panelUnitsWide = 3314;
    static constexpr int scrollBarHeight = 14;
    static constexpr int zoomMs = 200;

    // Bytes of the settings record the panel writes.
    static constexpr int settingsScaleByte = 28;
    static constexpr int settingsWidthByte = 36;
    static constexpr int settingsHeightByte = 40;

    explicit EditorPanel (ProcessorAccess& processor);
    ~EditorPanel() override;

    // A section's place on the virtual panel, unscaled; the banner's width is the panel's.
    static juce::Rectangle<int> sectionPlace (int sectionNumber, int bannerWidth) noexcept;

    // The parameters whose changes make their section update other displays.
    static bool hasDependents (int parIndex) noexcept;

    // The control of voice parameter p as the panel sets it up, at scale 1, not yet shown.
    static std::unique_ptr<HdsCont> makeControl (ProcessorAccess& processor, int p);

    // The scale stored in thousandths; values outside 100-1000 count as 1.
    static float clampedScale (int storedThousandths) noexcept;
    float currentScale() const noexcept;

    // The scroll bar's overflow in pixels for a panel W pixels wide at scale s.
    static int scrollOverflow (int width, float scale) noexcept;
    // Panel unit at the left edge for a scroll-bar value (in pixels) at scale s.
    static int panelUnitForValue (int value, float scale) noexcept;

    // The curtains around a section of w x h centred on a W x H panel: left, right, top,
    // bottom, then the target rectangle.
    static std::array<juce::Rectangle<int>, 5> zoomLayout (int panelWidth, int panelHeight, int w, int h) noexcept;

    void Set_Scroll();
    void SetGroup_Left (int x);
    // Puts panel unit x at the left edge as far as the scroll range allows, and moves the bar
    // to match; the section buttons use it with their section's table left.
    void scrollToPanelUnit (int x);
    void ScaleEditor (float newScale);
    void hideFlash();
    float getScale() const noexcept { return scale; }

    // The MIDI-channel popup at the channel label; the label shows the channel afterwards in
    // every case, chosen, unchanged or dismissed.
    void showChannelMenu (HdsLabel& channelLabel);
    void refreshChannelLabel (HdsLabel& channelLabel);
    static juce::String channelText (int channel) { return "Channel: " + juce::String (channel); }

    const juce::OwnedArray<GroupClass>& getSections() const noexcept { return sections; }
    GroupClass* getSection (int index) const noexcept { return sections[index]; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    // The app bar's section buttons: their section goes to the left edge as far as the range allows.
    void Action_HdsButton (HdsBut* button, int id) override;

    bool isZoomActive() const noexcept { return zoomActive; }
    bool isAnimating() { return animator.isAnimating(); }
    juce::ComponentAnimator& getAnimator() noexcept { return animator; }

    static constexpr int appBarLeft = 5;

    HorScrollClass scrollBar;
    CorButton resizeCorner;
    std::unique_ptr<AppBar> appBar;
    std::unique_ptr<SevenSeg> sevenSeg;
    GroupImg zoomSnapshot { 0 };
    std::array<std::unique_ptr<GroupImg>, 4> curtains; // left, right, top, bottom
    GroupImg zoomFrame { 0x77000000 };

private:
    void buildSection (GroupClass& section);
    void zoomSection (GroupClass& section);

    ProcessorAccess& processor;
    juce::OwnedArray<GroupClass> sections;
    juce::ComponentAnimator animator;
    float scale = 1.0f;
    bool zoomActive = false;
    GroupClass* zoomedSection = nullptr;
    juce::Component* zoomedSectionFollower = nullptr; // the child in front of it before the zoom

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorPanel)
};
