// DGAlert: the texts of the add-on's alert resource with the parameters filled
// in, recorded, and answered from the queue of scripted answers (button 1 when
// it is empty). Any thread may raise an alert.
#include "AddOnRecord.hpp"

namespace HostSim {

namespace {

// Each "%s" of the text takes the next parameter, starting with the first one in every text.
std::string FillParameters(const std::string& text, const std::vector<std::string>& params)
{
    std::string result;
    std::size_t next = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 's') {
            if (next < params.size())
                result += params[next];
            ++next;
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

short DGAlert(API_HostContext* context, GSResModule resModule, short alertId, const GS::UniString& param1,
              const GS::UniString& param2, const GS::UniString& param3, const GS::UniString& param4)
{
    HostState* host = StateOf(context);
    if (host == nullptr)
        return 0;
    ModelLock lock = host->Lock();
    if (!host->IsLiveContext(resModule))
        return 0;
    const auto alert = reinterpret_cast<API_HostContext*>(resModule)->resources.GetAlert(alertId);
    if (!alert)
        return 0;
    AlertRecord record;
    record.resourceId = alertId;
    record.params = { param1.ToUtf8(), param2.ToUtf8(), param3.ToUtf8(), param4.ToUtf8() };
    record.title = FillParameters(alert->title, record.params);
    record.message = FillParameters(alert->message, record.params);
    record.secondText = FillParameters(alert->secondText, record.params);
    for (const std::string& button : alert->buttons)
        if (!button.empty())
            record.buttons.push_back(button);
    record.answer = 1;
    if (!host->alertAnswers.empty()) {
        record.answer = host->alertAnswers.front();
        host->alertAnswers.pop_front();
    }
    host->alerts.push_back(record);
    return static_cast<short>(record.answer);
}

}

void FillAlertFunctions(API_HostFunctionTable* table)
{
    table->DGAlert = &DGAlert;
}

}
