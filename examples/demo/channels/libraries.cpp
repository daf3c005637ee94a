// The exports of the four demo libraries; each library compiles this file with the one
// DEMO_TYPE it ships.
#include "demo_channels.h"
#include "sdk/plugin_exports.h"
#include "sdk/type_guids.h"

#if DEMO_TYPE == 1
KELVANE_CHANNEL_PLUGIN_EXPORTS(MakeChannelType("Demo Frame Steps", frameStepsGuid, frameStepsGuid),
                               DemoFrameSteps)
#elif DEMO_TYPE == 2
KELVANE_CHANNEL_PLUGIN_EXPORTS(MakeChannelType("Demo Vector From Floats", vectorFromFloatsGuid,
                                               vectorValueGuid),
                               DemoVectorFromFloats)
#elif DEMO_TYPE == 3
KELVANE_CHANNEL_PLUGIN_EXPORTS(MakeChannelType("Demo Frame Rate", frameRateGuid, floatValueGuid),
                               DemoFrameRate)
#elif DEMO_TYPE == 4
KELVANE_CHANNEL_PLUGIN_EXPORTS(MakeChannelType("Demo Ray Pick", rayPickGuid, textValueGuid),
                               DemoRayPick)
#endif
