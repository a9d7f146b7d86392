/*
 * Points the static data members of BankFolder at the compiled-in BinaryData resources, so engine
 * code reaches them through this class.
 */
#include "engine/BankFolder.h"

#include <BinaryData.h>

const char* const BankFolder::vazo_5_factory_dat = BinaryData::vazo_5_factory_dat;
const int BankFolder::vazo_5_factory_datSize = BinaryData::vazo_5_factory_datSize;

const char* const BankFolder::basicProgram_ride5_prog = BinaryData::basicProgram_ride5_prog;
const int BankFolder::basicProgram_ride5_progSize = BinaryData::basicProgram_ride5_progSize;
