# Sourced by the test scripts: `faketime TIME COMMAND...` runs COMMAND with
# its clock starting at TIME (local time, as TZ says), through the faketime
# program.
#
# That program names a semaphore and a shared memory object in /dev/shm after
# its own process ID, refuses to start where they exist ("sem_open: File
# exists"), and removes them only when it ends normally: a run killed by a
# test leaves them, and process IDs come round often on a machine running
# thousands of tests. A process ID belongs to one live process at a time, so
# what bears the ID faketime is about to get was left by one that has ended:
# it goes just before faketime takes the ID over by exec.
forget_faketime_leftovers() { rm -f "/dev/shm/sem.faketime_sem_$1" "/dev/shm/faketime_shm_$1"; }

faketime() {
  (
    forget_faketime_leftovers "$BASHPID"
    exec faketime "$@"
  )
}
