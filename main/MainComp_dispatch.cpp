#include "main/MainComp.h"

#include "engine/MidiCntrState.h"

void MainComp::Update_GUI_asyn()
{
    triggerAsyncUpdate();
}

void MainComp::handleAsyncUpdate()
{
    for (auto word : engine().takeGuiEvents())
        handleGuiWord (word);
}

void MainComp::handleGuiWord (juce::uint32 word)
{
    if (word < 0x0FF00000u)
        return;

    switch (word >> 20)
    {
        case 0x100: case 0x400: case 0x460:
            repaint();
            break;
        default:
            break;
    }
}

void MainComp::Display_Program()
{
}
