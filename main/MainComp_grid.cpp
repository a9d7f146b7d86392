#include "main/MainComp.h"

#include "engine/DUV_Program.h"
#include "engine/MidiCntrState.h"
#include "kit/HdsGrid.h"

void MainComp::Action_Grid (HdsGrid*) {}
void MainComp::CategoryPopup (int, int, int) {}
void MainComp::CopyProgram (bool, int, int) {}
void MainComp::PasteProgram (bool, int, int) {}
