/*
 * Defines the archive class that names CUG as the base.
 */
#include "document/model/CUG_with_patches.h"

const ArchiveClass CUG_with_patches::archiveClass =
    ArchiveClass::Of<CUG_with_patches, CUG>("CUG_with_patches", 1);
