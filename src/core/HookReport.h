// The one report for a start-up hook that a caller needed and no higher layer installed: logged once
// per hook (level 2, naming it); the caller then goes on as it does without the hook.
#pragma once

// Logs "<name>" the first time it is reported in this process; later reports of it log nothing.
void reportMissingHook(const char* name);

// Forgets which hooks were reported, so each logs again (tests).
void forgetMissingHookReports();
