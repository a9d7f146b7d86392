#include "main/MainComp.h"

#include "engine/MidiCntrState.h"
#include "kit/ProgBar.h"

void MainComp::showTransferMenu() {}
void MainComp::transmit_PROGRAM() {}
void MainComp::endTransfer() {}
void MainComp::TransmitBuffer() {}
void MainComp::closeTransferWithEditor() {}
