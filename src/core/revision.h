// The revision of the design under test that a run names in its results
// (+mon_revision=TEXT, else the environment's GIT_COMMIT): a property of the
// JUnit result and a field of the JSON summary, so that a roll-up can tell
// runs of other revisions apart.
#ifndef KESTRANE_CORE_REVISION_H
#define KESTRANE_CORE_REVISION_H

// Keeps p_revision (NULL or empty: none), cut to 255 bytes at the end of a
// character.
void set_run_revision(const char *p_revision);

// The revision, or NULL when none was given.
const char *run_revision();

#endif
