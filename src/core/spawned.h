#pragma once

// How many tasks started with spawn() have not ended yet. A task still waiting when the
// process ends is never freed, so tests wait for this to reach zero before they finish.
int spawnedRunning();
