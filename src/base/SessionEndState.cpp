#include "base/SessionEndState.h"

namespace pelm {
namespace {

struct SessionEnd {
    bool underWay = false;
    bool insisting = false;
};
SessionEnd sessionEnd;

}  // namespace

void SessionEndBegins() {
    sessionEnd.underWay = true;
}

bool SessionEndUnderWay() {
    return sessionEnd.underWay;
}

void SessionInsists() {
    sessionEnd.underWay = true;
    sessionEnd.insisting = true;
}

bool SessionInsisting() {
    return sessionEnd.insisting;
}

void SessionEndStopped() {
    sessionEnd = {};
}

}  // namespace pelm
