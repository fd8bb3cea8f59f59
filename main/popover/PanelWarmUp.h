// The control panel's first-use loads, made on a worker thread of their own soon after launch:
// what the panel's first build would otherwise load on the main thread while someone waits for
// it to open (the symbol renderer's start, the interface language's date data and the clock's
// formatter, the text tables, the system font's faces). Only loads that work from any thread
// and keep what they load for the process; nothing the panel shows depends on whether they ran.
// Started on the main thread, once per process.
#pragma once

namespace tessaline::PanelWarmUp {

// Queues the loads on their worker (once per process: later calls do nothing). The run log
// gets "panel loads warmed in N ms" when they are done.
void start();

// Tests: whether start() has queued the loads, and forgetting that it did.
bool startedForTesting();
void resetForTesting();

}  // namespace tessaline::PanelWarmUp
