/*
 * Gives the shared identity constants the values set by compile-time macros.
 */
#include "common/TestPluginIdentity.h"

const char keldaraTestPluginName[] = KELDARA_TEST_PLUGIN_NAME;
const int keldaraTestPluginCode = KELDARA_TEST_PLUGIN_CODE;
const bool keldaraTestPluginIsInstrument = KELDARA_TEST_PLUGIN_IS_INSTRUMENT;
