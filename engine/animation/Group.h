#pragma once

#include "engine/animation/TweenBase.h"

#include <type_traits>
#include <vector>

namespace vn {

// Tweens run one after another (a sequence) or all at once (a parallel group).
// Groups nest. A whole animation is one constructor call, played on a node:
//
//   node->play(new vn::Group(true, vn::tweens::Fade::to(node, 0.0f, 0.5f, vn::ease::sine),
//                            vn::tweens::removeSelf(node), 0.25f), 0);
//
// Each argument after the first, in order: a tween becomes the next member (null
// pointers are ignored), a float sets the delay in seconds, an int the repeat
// count (-1: for ever), a SkipFrames the frames to wait.
//
// In a sequence a member's delay counts from the tick after the previous member
// ended; the time a member overshoots its end is dropped. Members receive the
// group's step already multiplied by the group's speed.
//
// The group does not own its members' memory: stopping the group stops (and so
// frees) them too. Members belong to exactly one group and are never played on
// their own.
class Group : public TweenBase {
public:
    template <typename... Arguments>
    explicit Group(bool sequential, Arguments... arguments);

    using TweenBase::play;
    // Plays the group in the node's core's tweener under tag, then makes the node
    // its target. Without a node the group is stopped.
    virtual void play(Node* node, int tag);

    void reset(bool restart) override;
    // Stops the group and every member; returns the group's own result.
    bool stop() override;
    void tick(float step) override;
    void forgetTarget(const void* object) override;

    // Called by a member that has finished. Moves on to the next member, or
    // finishes, repeats or hands over to the enclosing group.
    void next();

    [[nodiscard]] const std::vector<TweenBase*>& getChildren() const { return children; }

protected:
    void helper(float value) { delay = value; }
    void helper(int value) { repeat = initialRepeat = value; }
    void helper(SkipFrames value) { skipFrames = value; }

private:
    template <typename Argument>
    void take(Argument argument);
    void append(TweenBase* member);

    bool playing = false;
    bool sequential;
    float delay = 0.0f;
    float time = 0.0f;
    int count = 0; // number of members
    int index = 0; // sequence: the running member; parallel: members finished
    int repeat = 0;
    int initialRepeat = 0;
    int skipFrames = 0;
    std::vector<TweenBase*> children;
};

template <typename... Arguments>
Group::Group(bool sequential, Arguments... arguments) : sequential(sequential) {
    (take(arguments), ...);
}

template <typename Argument>
void Group::take(Argument argument) {
    if constexpr (std::is_pointer_v<Argument>) {
        static_assert(
            std::is_base_of_v<TweenBase, std::remove_cv_t<std::remove_pointer_t<Argument>>>,
            "a group member must be a tween");
        append(argument);
    } else if constexpr (std::is_same_v<Argument, SkipFrames>) {
        helper(argument);
    } else if constexpr (std::is_same_v<Argument, bool>) {
        static_assert(!std::is_same_v<Argument, bool>,
                      "a bool is neither a delay nor a repeat count");
    } else if constexpr (std::is_integral_v<Argument>) {
        helper(static_cast<int>(argument));
    } else if constexpr (std::is_floating_point_v<Argument>) {
        helper(static_cast<float>(argument));
    } else {
        static_assert(std::is_pointer_v<Argument>,
                      "a group takes tweens, a float delay, an int repeat count and SkipFrames");
    }
}

} // namespace vn
