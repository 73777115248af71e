#include "publisher/reward_node.h"

#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "publisher/constant.h"

namespace {
// The node that survives scene loads. A scene loaded again must not pile up copies of it.
engine::Ref<RewardNode> gKept;
}  // namespace

void RewardNode::awake() {
    if (gKept) {
        engine::log::warn(
            "RewardNode on '{}': '{}' already receives the native side's messages; "
            "this one leaves with its scene",
            gameObject().path(), gKept->gameObject().path());
        return;
    }
    gKept = engine::Ref<RewardNode>(this);
    world().dontDestroyOnLoad(&gameObject());
}

void RewardNode::RewardSuccess() {
    Constant::instance().rewardSucceeded();
}

void RewardNode::describe(engine::TypeBuilder<RewardNode>& t) {
    t.op("RewardSuccess", &RewardNode::RewardSuccess);
}
BUSLINE_COMPONENT(RewardNode);
