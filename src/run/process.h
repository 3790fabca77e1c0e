#pragma once
// Set-up of the console program's process before the model file is read.

namespace koral {

// Opens the null device on each of the standard descriptors 0, 1 and 2 that is closed,
// so that the first file the run opens cannot take the place of the console: with
// standard output closed, the status line would otherwise land in that file.
void open_standard_descriptors();

// Ignores the signal of a file-size limit: a write beyond the limit then fails with
// an error that the writer reports (naming the file), instead of killing the program
// without a message.
void ignore_file_size_signal();

} // namespace koral
