#include "main/BankComp.h"

#include "engine/ProcessorAccess.h"
#include "kit/HdsBut.h"
#include "kit/HdsGrid.h"
#include "kit/SwitchLED.h"

BankComp::BankComp (ProcessorAccess& p) : processor (p) {}
BankComp::~BankComp() = default;
void BankComp::Action_HdsButton (HdsBut*, int) {}
void BankComp::changeListenerCallback (juce::ChangeBroadcaster*) {}
void BankComp::paint (juce::Graphics&) {}
void BankComp::resized() {}
