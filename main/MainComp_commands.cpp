#include "main/MainComp.h"
#include "main/WriteSnd.h"

#include "engine/MidiCntrState.h"
#include "kit/HdsBut.h"

void MainComp::Action_HdsButton (HdsBut*, int) {}
void MainComp::ComAction_BANK (int) {}
void MainComp::show_Write() {}
void MainComp::hide_Write() {}
bool MainComp::KeyPlayCommand (int, unsigned char, bool, bool, bool, bool) { return false; }
