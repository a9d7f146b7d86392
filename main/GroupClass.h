#pragma once

#include "engine/VemoraJuce.h"

#include <vector>

class Envel;
class HdSOtherCont;
class HdsCont;
class LCD_Comp;
class ProcessorAccess;

// One section of the front panel: a rectangle of the virtual panel with its artwork, its
// captions and the controls of the parameters the descriptor table assigns to it. Its change
// message is a zoom request; the front panel is its only listener.
class GroupClass : public juce::Component,
                   public juce::ChangeListener,
                   public juce::ChangeBroadcaster,
                   public juce::Timer
{
public:
    static constexpr int numSections = 21;
    static constexpr int topBarHeight = 24; // the front panel's top bar, never scaled
    static constexpr int bannerSection = 20;

    GroupClass (ProcessorAccess* processor, int sectionNumber);
    ~GroupClass() override;

    // ---- contents (the front panel fills the section) ----
    // Takes the control into the list and as a child; returns its list position.
    int addControl (std::unique_ptr<HdsCont> control);
    void setEnvelope (std::unique_ptr<Envel> graph);
    void setProgramDisplay (std::unique_ptr<LCD_Comp> display);
    void addOtherControl (std::unique_ptr<HdSOtherCont> control);

    // ---- placing and scale ----
    void set_LTWH (int left, int top, int width, int height);
    void ScaleGroup (float newScale);

    // The bounds set_LTWH gives a section of this number at a scale.
    static juce::Rectangle<int> placedBounds (int sectionNumber, int left, int top, int width, int height, float scale) noexcept;

    // ---- values ----
    void UpdateControls (int parIndex);
    void UpdateAllParameters();
    void EnvelopeAction (Envel* graph);
    void Par_SetValue_FX1_type();

    // The parameters of an envelope section in the order attack, decay, sustain, release;
    // nullptr for other sections.
    static const int* envelopeParameters (int sectionNumber) noexcept;

    // ---- drawing ----
    void paint (juce::Graphics& g) override;
    void draw_20_bnr (juce::Graphics& g);

    // Where the caption of descriptor p is drawn, for the offset (dx, dy).
    static juce::Rectangle<int> captionBox (int x, int y, int width, int dx, int dy, float scale) noexcept;
    // The drawn size of an artwork picture at a scale, with its top-left corner.
    static juce::Rectangle<int> artworkBox (int pixelWidth, int pixelHeight, int dx, int dy, float scale) noexcept;
    // The label box of modulation slot 0-15.
    static juce::Rectangle<int> modLabelBox (int slot, float scale) noexcept;
    // The x positions of the banner's background strips for a width and scale.
    static juce::Array<int> bannerStripPositions (int width, float scale);

    struct Caption { int parameter, dx, dy; };
    // The captions a section draws from the descriptor table, in drawing order.
    static std::vector<Caption> captionsOf (int sectionNumber);

    // ---- framework ----
    void mouseDown (const juce::MouseEvent& e) override;
    void resized() override {}
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void timerCallback() override;

    HdsCont* controlFor (int parIndex) const noexcept;
    const juce::OwnedArray<HdsCont>& getControls() const noexcept { return controls; }
    Envel* getEnvelope() const noexcept { return envelope.get(); }
    LCD_Comp* getProgramDisplay() const noexcept { return programDisplay.get(); }
    const juce::OwnedArray<HdSOtherCont>& getOtherControls() const noexcept { return otherControls; }

    juce::Rectangle<int> getUnscaledBounds() const noexcept { return { left, top, width, height }; }
    float getScale() const noexcept { return scale; }
    int getSectionNumber() const noexcept { return sectionNumber; }
    bool isOnScreen() const noexcept { return onScreen; }

    float zoomClickThreshold = 0.6f;

    // Where the artwork pictures come from (the compiled-in resources when empty); tests give
    // flat-coloured pictures of the same sizes.
    std::function<juce::Image (const char* resourceName)> artworkSource;

private:
    void applyBounds();
    void refreshEnvelope (int which, int parIndex);
    void setControlVisible (int parIndex, bool shouldBeVisible);
    juce::Image loadArtwork (const char* resourceName) const;
    void drawArtwork (juce::Graphics& g, const char* resourceName, int dx, int dy) const;
    void drawCaptions (juce::Graphics& g) const;
    void drawCaption (juce::Graphics& g, int parIndex, int dx, int dy) const;
    void drawModulationMatrix (juce::Graphics& g) const;

    ProcessorAccess* const processor;
    const int sectionNumber;
    int left = 0, top = 0, height = 0, width = 0;
    float scale = 1.0f;
    bool onScreen = false;

    juce::OwnedArray<HdsCont> controls;
    std::unique_ptr<Envel> envelope;
    std::unique_ptr<LCD_Comp> programDisplay;
    juce::OwnedArray<HdSOtherCont> otherControls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GroupClass)
};
