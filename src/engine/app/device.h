#pragma once
// Facts about the machine the game runs on, as a phone would report them: memory, processors,
// the application's identifier and product name, and whether the internet can be reached. The
// identifier and product name come from assets/build.json ("applicationId", "productName");
// the scenario runner's `device` command stands in other values for a script.
//
//   auto& device = world().system<engine::Device>();
//   if (device.systemMemoryMb() < 1024) quality = 0;
#include "engine/scene/world.h"

#include <memory>
#include <optional>
#include <string>

namespace engine {

class Device : public WorldSystem {
  public:
    static constexpr int kOrder = system_order::kDevice;
    explicit Device(World& world);
    ~Device() override;

    // Total system memory in MB (from /proc/meminfo); 0 when it cannot be read.
    int systemMemoryMb() const;
    // Processors this process may run on.
    int processorCount() const;
    const std::string& applicationId() const;
    const std::string& productName() const { return productName_; }
    // Whether a host name on the internet resolves. The check runs in the background and is
    // repeated at most every 30 s; the first call waits up to a second for its answer.
    bool internetReachable();

    // Values a script stands in for the real ones; nullopt gives the real one back.
    void overrideMemoryMb(std::optional<int> mb) { memoryOverride_ = mb; }
    void overrideProcessorCount(std::optional<int> n) { processorOverride_ = n; }
    void overrideOnline(std::optional<bool> online) { onlineOverride_ = online; }
    void overrideApplicationId(std::optional<std::string> id) { appIdOverride_ = std::move(id); }

  private:
    struct Check;
    std::string applicationId_ = "com.busline.game";
    std::string productName_ = "busline";
    std::string checkHost_ = "example.com";
    std::optional<int> memoryOverride_, processorOverride_;
    std::optional<bool> onlineOverride_;
    std::optional<std::string> appIdOverride_;
    std::shared_ptr<Check> check_;
};

}  // namespace engine
