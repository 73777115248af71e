#pragma once
// The reminder that invites the player back: when it starts it replaces the reminder with id
// 1234 by one due `Hours` hours later, titled with the application's product name and showing
// `MessageText`. A reminder that cannot be scheduled is logged and forgotten.
#include "engine/scene/component.h"
#include "engine/registry/registry.h"

#include <string>

class DailyNotification : public engine::Component {
  public:
    static constexpr int kReminderId = 1234;

    int Hours = 24;
    std::string MessageText;

    void start() override;
    static void describe(engine::TypeBuilder<DailyNotification>& t);
};
