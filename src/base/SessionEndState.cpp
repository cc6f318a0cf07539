/*
 * Keeps the session end's state in file-scope globals. The first begin or insist while none is
 * under way counts a new number. SessionEndStopped clears both flags but keeps the number, so the
 * next end gets the next number.
 */
#include "base/SessionEndState.h"

namespace pelm {
namespace {

struct SessionEnd {
    bool underWay = false;
    bool insisting = false;
};
SessionEnd sessionEnd;
unsigned number = 0;

void begin() {
    if (!sessionEnd.underWay) {
        ++number;
    }
    sessionEnd.underWay = true;
}

}  // namespace

void SessionEndBegins() {
    begin();
}

unsigned SessionEndNumber() {
    return number;
}

bool SessionEndUnderWay() {
    return sessionEnd.underWay;
}

void SessionInsists() {
    begin();
    sessionEnd.insisting = true;
}

bool SessionInsisting() {
    return sessionEnd.insisting;
}

void SessionEndStopped() {
    sessionEnd = {};
}

}  // namespace pelm
