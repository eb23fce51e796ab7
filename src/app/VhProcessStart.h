#pragma once

/** Readies the process before anything in it opens a file or writes one:
    - a standard stream that was closed at the start (for instance with ">&-") is held by a
      descriptor that neither reads nor writes anything, so that no file or socket opened later
      takes its number and receives the report, and a report to a closed standard output fails
      as one to a full one does;
    - a file-size limit (ulimit -f) makes a write fail with "file too large" instead of ending
      the process: the write's failure is reported and the earlier file stays. */
void vhReadyProcessStart();
