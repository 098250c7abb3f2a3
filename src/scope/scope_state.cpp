/*
 * Defines the graph source, the scaling flags and the histories that drawing and callbacks share,
 * and keeps the main-window hooks.
 */
#include "scope/scope_state.h"

#include "scope/scope_hooks.h"

namespace vemo {

std::uint16_t source = 0;
std::uint16_t scale = 0;
std::uint16_t scaleprof = 0;

double rawbuf[300] = {};
double normbuf[300] = {};
double intbuf[300] = {};
double gfbuf[300] = {};

namespace {
ScopeHooks hooks;
}
void SetScopeHooks(const ScopeHooks& h) { hooks = h; }
const ScopeHooks& ScopeHost() { return hooks; }

}  // namespace vemo
