// The power actions of the tests: records every request and never acts on the machine; refuses
// them with a reason when told to.
#pragma once

#include "PowerActions.h"

#include <vector>

class CRecordingPower : public IPowerActions
{
  public:
    bool Perform(PowerAction action, QString* reason = nullptr) override
    {
        requests.push_back(action);
        if (refusal.isEmpty())
            return true;
        if (reason)
            *reason = refusal;
        return false;
    }

    std::vector<PowerAction> requests;
    QString refusal; // empty: every request is taken
};
