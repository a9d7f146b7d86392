/*
 * Shows the engine's current bank and program as three glyphs cut from a vertical strip image over
 * a background image. paint reads bank and program under the engine lock, maps them to strip
 * frames with frames(), and copies each frame's source rectangle into its scaled box. A click only
 * broadcasts a change message.
 */
#include "kit/SevenSeg.h"

#include "engine/MidiCntrState.h"
#include "engine/ProcessorAccess.h"
#include "engine/HdsResor.h"

SevenSeg::SevenSeg (ProcessorAccess* p) : processor (p)
{
    digitStrip = HdsResor::loadResource ("resource_SevenSeg_seg_7_21x30_png", 24, 600);
    background = HdsResor::loadResource ("resource_SevenSeg_led7back_png", 160, 79);
    setSize (40, 10);
}

SevenSeg::~SevenSeg() = default;

std::optional<std::array<int, 3>> SevenSeg::frames (int bank, int program) noexcept
{
    // Anything else would read past the strip's 17 glyphs.
    if (bank < 0 || bank >= MidiCntrState::numSynthBanks || program < 0 || program >= MidiCntrState::programsPerBank)
        return std::nullopt;
    // Banks 16 to 31 reuse the glyphs of banks 0 to 15, one-based: bank 0 gives frame 1 and bank
    // 20 gives frame 5.
    const int bankFrame = (bank >= 16 ? bank - 16 : bank) + 1;
    // Programs are shown one-based. Programs 0 to 8 give tens 0 and units 1 to 9; program 12 gives
    // 1 and 3.
    const int tens = program < 9 ? 0 : 1;
    const int units = program < 9 ? program + 1 : program - 9;
    return std::array<int, 3> { bankFrame, tens, units };
}

juce::Rectangle<int> SevenSeg::glyphBox (int index, float s) noexcept
{
    static constexpr float xs[] = { 2.0f, 25.0f, 48.0f };
    return { (int) (xs[juce::jlimit (0, 2, index)] * s), (int) (6.0f * s), (int) (24.0f * s), (int) (33.0f * s) };
}

void SevenSeg::paint (juce::Graphics& g)
{
    int bank = 0, program = 0;
    // With no processor, the readout shows bank 0, program 0.
    if (processor != nullptr)
    {
        auto& engine = processor->getEngine();
        // The lock keeps bank and program read as one consistent pair.
        const juce::ScopedLock sl (engine.engineLock);
        bank = engine.currentBank;
        program = engine.currentProgram;
    }

    g.setColour (juce::Colours::black);
    // The background's 144 x 70 source region is stretched over the whole component.
    g.drawImage (background, 0, 0, getWidth(), getHeight(), 0, 0, 144, 70);

    const auto glyphs = frames (bank, program);
    // For out-of-range values only the background is drawn.
    if (! glyphs)
        return;
    for (int i = 0; i < 3; ++i)
    {
        const auto src = glyphSource ((*glyphs)[(size_t) i]);
        const auto dst = glyphBox (i, scale);
        g.drawImage (digitStrip, dst.getX(), dst.getY(), dst.getWidth(), dst.getHeight(),
                     src.getX(), src.getY(), src.getWidth(), src.getHeight());
    }
}

void SevenSeg::mouseDown (const juce::MouseEvent&)
{
    sendChangeMessage();
}
