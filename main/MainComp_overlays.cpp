#include "main/MainComp.h"
#include "main/AboutPanel.h"
#include "main/ContainerClass.h"

#include "engine/MidiCntrState.h"

void MainComp::show_About (int) {}

void MainComp::hide_About()
{
    aboutPanelShown = false;

    if (aboutPanel == nullptr)
        return;

    if (aboutPanel->isTimerRunning())
        aboutPanel->stopTimer();
    aboutPanel->timerRunning = false;

    aboutPanel->setVisible (false);
    aboutPanel->exitModalState (0);
    retire (std::move (aboutPanel));
}

void MainComp::show_Banks() {}
void MainComp::hide_Banks() {}
void MainComp::show_Search (int) {}

void MainComp::hide_Search()
{
    if (! searchShown)
        return;

    searchShown = false;

    if (searchPanel == nullptr)
        return;

    searchPanel->setVisible (false);
    retire (std::move (searchPanel));
}

void MainComp::Action_Piano() {}
