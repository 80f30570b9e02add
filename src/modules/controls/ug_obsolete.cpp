/*
 * Opens normally, then installs the idle routine and reports the module as obsolete.
 */
#include "modules/controls/ug_obsolete.h"

void ug_obsolete::Open() {
    ug_base::Open();
    SetProcess(&ug_obsolete::SleepIfIdle);
    Report(" This patch contains an obsolete module, it will be disabled");
}
