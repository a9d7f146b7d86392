#include "main/MainComp.h"

#include "engine/MidiCntrState.h"
#include "kit/Timer_Class.h"
#include "library/Lib_Manager_Win.h"
#include "sequencer/window/SQP_win.h"

void MainComp::show_Sequencer (bool) {}
void MainComp::show_LIB_window (bool) {}
void MainComp::WIN_Action (WinMovCan*, int) {}
void MainComp::WIN_Seq_Action (WinMovCan*, int) {}
void MainComp::Create_Timer (int) {}
void MainComp::Action_Timer (Timer_Class*, int) {}
void MainComp::timerCallback() {}
