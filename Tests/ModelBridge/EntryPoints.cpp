// The host API library's export table names the add-on's four entry points.
// These tests drive the model bridge directly, so they bring their own: the
// add-on's real entry points (and the browser host behind them) stay out of
// the test program.
#include "ACAPinc.h"

API_AddonType CheckEnvironment(API_EnvirParams*)
{
    return APIAddon_DontRegister;
}

GSErrCode RegisterInterface()
{
    return NoError;
}

GSErrCode Initialize()
{
    return NoError;
}

GSErrCode FreeData()
{
    return NoError;
}
