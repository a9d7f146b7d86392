/*
 * Computes and applies the editor's layout and paints its background. layoutFor depends only on
 * the width and the grid's measures. resized saves the window size and grid width in the hub,
 * keeps the label area, places each child from that layout and pulls the first step back when a
 * wider grid lowers its limit. paint draws the background, the label column with its velocity
 * scale, and the captions beside the lanes and the length control.
 */
#include "sequencer/editor/SeqEditCon.h"

#include "kit/Cap_Class.h"
#include "kit/HdBut.h"
#include "kit/SkinFonts.h"
#include "kit/iScrollClass.h"
#include "sequencer/SeqPolyClass.h"
#include "sequencer/editor/SimpleCheckClass.h"
#include "sequencer/editor/SqS_Mode_Control.h"
#include "sequencer/editor/SqS_Surface_Control.h"
#include "sequencer/editor/Sqp_CapTie_Container.h"
#include "sequencer/editor/Sqp_CapVel_Container.h"
#include "sequencer/editor/Sqp_Horizontal_Control.h"
#include "sequencer/editor/Sqp_Vel_Container.h"
#include "sequencer/editor/Sqp_Vertical_Control.h"

SeqEditCon::Layout SeqEditCon::layoutFor (int width, int k, int h, int s, int t)
{
    Layout l;
    const int beside = width - k;
    // For example, width 1010 with a 70 px key ruler leaves 940; 10 px are left over after whole
    // 30 px steps, so G = 930 - 30 = 900.
    const int g = l.gridWidth = beside - (beside % s) - s;

    // The label column covers the same rows as the velocity lane: it starts 2 px below the grid
    // and is 128 px tall.
    l.labelArea = { 0, t + h + 2, k, 128 };
    l.lengthCaption = { k + 130, 10, 26, 16 };
    l.lengthBar = { k + 160, 10, 510, 16 };
    l.checkBox = { k + 680, 8, 160, 20 };
    l.modeControl = { 0, 38, k, 20 };
    l.stepRuler = { k, 38, g, 19 };
    l.keyRuler = { 0, t, k, h };
    l.surface = { k, t, g, h };
    l.velocityLane = { k, t + h + 2, g, 128 };
    l.velocityCaptions = { k, t + h + 132, g, 20 };
    l.tieCaptions = { k, t + h + 154, g, 20 };
    for (int i = 0; i < (int) l.trackButtons.size(); ++i)
        l.trackButtons[(size_t) i] = { 4, t + h + 4 + 21 * i, 50, 16 };
    l.backButton = { k, t + h + 178, 50, 20 };
    l.forwardButton = { k + 54, t + h + 178, 50, 20 };
    l.horizontalBar = { k + 108, t + h + 178, g - 100, 16 };
    // The vertical bar is the grid's height less 33 px, and the zoom bar fills those 33 px below
    // it.
    l.verticalBar = { k + g + 2, t, 16, h - 33 };
    l.zoomBar = { k + g + 2, t + h - 33, 16, 33 };
    return l;
}

void SeqEditCon::resized()
{
    // An empty size is never saved as the size of the next window.
    if (getLocalBounds().isEmpty())
        return;

    // The next window opens with the size the user last gave this one.
    hub.windowWidth = getWidth();
    hub.windowHeight = getHeight();
    // Fixed at 58, the same as layoutFor's default gridTop.
    hub.gridTop = 58;

    const auto l = layoutFor (getWidth(), hub.keyRulerWidth, hub.gridHeight, hub.stepWidth, hub.gridTop);
    // Kept in the hub because visibleSteps and maxLeft divide it by the step width.
    hub.gridWidth = l.gridWidth;
    labelArea = l.labelArea;

    lengthCaption->setBounds (l.lengthCaption);
    lengthBar->setFloatBounds (l.lengthBar.toFloat());
    checkBox->setBounds (l.checkBox);
    modeControl->setBounds (l.modeControl);
    stepRuler->setBounds (l.stepRuler);
    keyRuler->setBounds (l.keyRuler);
    surface->setBounds (l.surface);
    // The surface is prepared again for its new bounds.
    surface->prepare_Surface();
    velocityLane->setBounds (l.velocityLane);
    velocityCaptions->setBounds (l.velocityCaptions);
    tieCaptions->setBounds (l.tieCaptions);
    for (int i = 0; i < trackButtons.size(); ++i)
    {
        const auto r = l.trackButtons[(size_t) i];
        trackButtons.getUnchecked (i)->InitializeMe (r.getX(), r.getY(), r.getWidth(), r.getHeight());
    }
    backButton->InitializeMe (l.backButton.getX(), l.backButton.getY(), l.backButton.getWidth(), l.backButton.getHeight());
    forwardButton->InitializeMe (l.forwardButton.getX(), l.forwardButton.getY(), l.forwardButton.getWidth(),
                                 l.forwardButton.getHeight());
    horizontalBar->setFloatBounds (l.horizontalBar.toFloat());
    verticalBar->setFloatBounds (l.verticalBar.toFloat());
    zoomBar->setFloatBounds (l.zoomBar.toFloat());

    // A wider grid shows more steps: a first step beyond the new last one comes back to it.
    if (const int limit = maxLeft(); hub.firstStep > limit)
    {
        hub.firstStep = left = limit;
        refreshForPosition();
    }
}

void SeqEditCon::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
    g.setColour (juce::Colour (labelAreaColour));
    g.fillRect (labelArea);

    // The velocity scale left of the velocity lane.
    const int r = labelArea.getRight(), y = labelArea.getY();
    g.setColour (juce::Colours::white);
    // Ticks at 0 and 64 are 10 px long, at 32 and 96 5 px, and at every other sixteenth 3 px; all
    // end 2 px short of the column's right edge.
    const std::pair<int, int> ticks[] = { { 0, 10 }, { 64, 10 }, { 32, 5 }, { 96, 5 }, { 16, 3 }, { 48, 3 }, { 80, 3 }, { 112, 3 } };
    for (auto [dy, length] : ticks)
        g.drawHorizontalLine (y + dy, (float) (r - length), (float) (r - 2));
    // The last line, 127 px down, runs the full 10 px to the edge.
    g.drawHorizontalLine (y + 127, (float) (r - 10), (float) r);

    g.setFont (SkinFonts::font ("Arial", 15.0f));
    // Each label starts at the top of its caption row.
    g.drawText ("Velocity:", 10, velocityCaptions->getY(), 100, 30, juce::Justification::left, false);
    g.drawText ("Tie:", 10, tieCaptions->getY(), 100, 30, juce::Justification::left, false);
    g.drawText ("Length:", lengthCaption->getX() - 54, lengthCaption->getY(), 100, lengthCaption->getHeight(),
                juce::Justification::left, false);
}
