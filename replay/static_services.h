// The process-wide state of the game's static services (the spawner, the scene themes, the spawn chances,
// the advert pacing clock, the settings store and those to come) is forgotten in one place, so that every
// test starts from the state of a fresh process. A new static service adds its reset here.
#pragma once

void ResetStaticServices();
