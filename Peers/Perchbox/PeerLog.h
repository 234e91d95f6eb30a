// The container's log: one line per message it takes or sends, appended to
// "Perchbox.log" in the folder named by NAVREL_PEER_LOG_DIR (beside the
// program when not set), only when PERCHBOX_LOG is set to 1. Each line starts
// with the process id, so several containers share the file.
#pragma once

void PeerLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
