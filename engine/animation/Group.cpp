/*
 * Drives a sequence or parallel set of tweens. tick first moves the group's clock through its
 * delay and skipped frames. It then passes the speed-scaled step to the running member (sequence)
 * or to every member (parallel). Finished members report through next(), which moves index on.
 * Once every member has finished, next() repeats the group, stops it, or climbs to the enclosing
 * group. reset rewinds the clock and the members that must start over.
 */
#include "engine/animation/Group.h"

#include "engine/animation/Tweener.h"

namespace vn {

void Group::append(TweenBase* member) {
    if (member == nullptr) {
        return;
    }
    children.push_back(member);
    // The parent link is how a finished member reaches this group's next().
    member->setParent(this);
    ++count;
}

void Group::play(Node* node, int tag) {
    if (node == nullptr) {
        stop();
        return;
    }
    TweenBase::play(detail::tweenerOf(node), tag);
    target = node;
}

void Group::reset(bool restart) {
    time = -delay;
    index = 0;
    if (sequential) {
        // Only the first member is rewound; next() rewinds each later one when its turn comes.
        if (count > 0) {
            children[0]->reset(true);
        }
    } else {
        for (TweenBase* member : children) {
            member->reset(true);
        }
    }
    // A repetition (restart false) keeps playing and the repeat count already counted down.
    if (restart) {
        playing = true;
        repeat = initialRepeat;
    }
}

bool Group::stop() {
    const bool result = TweenBase::stop();
    for (TweenBase* member : children) {
        member->stop();
    }
    return result;
}

void Group::tick(float step) {
    if (!playing) {
        return;
    }
    if (skipFrames > 0) {
        --skipFrames;
        return;
    }
    step *= speed;
    time += step;
    if (time < 0.0f) {
        return;
    }
    // An empty group finishes on the first tick past its delay: next() raises index to 1, which is
    // past count 0.
    if (count == 0) {
        next();
        return;
    }
    if (sequential) {
        if (index < count) {
            children[index]->tick(step);
        }
        return;
    }
    for (TweenBase* member : children) {
        member->tick(step);
        // A member may stop the group (a call that destroys the node the group runs
        // on): the remaining members must not touch that node.
        if (stopped) {
            return;
        }
    }
}

void Group::forgetTarget(const void* object) {
    TweenBase::forgetTarget(object);
    for (TweenBase* member : children) {
        member->forgetTarget(object);
    }
}

void Group::next() {
    Group* group = this;
    ++group->index;
    // Climbs while a group has run out of members. Example: sequence A is the last member of
    // sequence B, and neither repeats. When A finishes, A stops playing and B's index passes count
    // too. With no parent, B stops.
    while (group->index >= group->count) {
        if (group->repeat > 0) {
            --group->repeat;
            group->reset(false);
            return;
        }
        // -1 repeats for ever.
        if (group->repeat == -1) {
            group->reset(false);
            return;
        }
        if (group->parent == nullptr) {
            group->stop();
            return;
        }
        group->playing = false;
        group = group->parent;
        ++group->index;
    }
    // A parallel group rewinds nothing here; its index only counts finished members.
    if (group->sequential) {
        group->children[group->index]->reset(true);
    }
}

} // namespace vn
