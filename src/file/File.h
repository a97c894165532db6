#pragma once
// A CGenFile on a POSIX file descriptor, opened by name for reading or writing.

#include <cstdint>
#include <memory>

#include "file/FileId.h"
#include "file/GenFile.h"

namespace file {

// Why the last open of a CFile failed: the system refused it (its errno tells
// why), or OpenRead refused a file whose length it cannot take.
enum class OpenFailure : uint8_t { None, System, NotRegularFile, Beyond2GiB };

class CFile : public CGenFile {
 public:
  CFile() = default;
  ~CFile() override;

  // Both return 1 when opened and 0 when not; an object that is open refuses
  // and changes nothing. OpenRead takes regular files only, whose length can be
  // measured.
  int OpenRead(const char* name);
  // Creates the file (permission bits 666, less the umask) or truncates it.
  int OpenWrite(const char* name);
  // Why the last open failed, for the caller to word; None after a successful one.
  OpenFailure WhyOpenFailed() const { return openFailure; }
  // The system's errno when WhyOpenFailed() is System.
  int OpenErrno() const { return openErrno; }

  int Read(void* buffer, int count, int* gotCount) override;
  // A short write to a regular file opened for writing is gathered in a buffer
  // that goes to the system before any read, seek, longer write and at close;
  // a failure there shows in WriteFailed.
  int Write(const void* buffer, int count, int* putCount) override;
  int Seek(int32_t offset, int origin) override;
  void Close() override;

  // The length measured when the file was opened.
  int32_t GetLength() const { return length; }
  int LastWasWrite() const { return lastWasWrite; }
  // 1 when a write since the file was opened failed or fell short, or its close failed.
  int WriteFailed() const { return writeFailed; }
  // Device and inode of the open file.
  FileId Identity() const;

 private:
  int FinishOpen(int descriptor);
  int FailOpen(OpenFailure why, int error);
  int ReadDirect(void* buffer, int count, int* gotCount);
  int TakeReadAhead(uint8_t* bytes, int count);
  void DropReadAhead();
  int64_t WriteAll(const uint8_t* bytes, int count);
  void FlushWrites();

  // -1 is "no handle": descriptor 0 is a valid one when standard input is closed.
  static constexpr int noHandle = -1;

  int isOpen = 0;
  int lastWasWrite = 0;
  int handle = noHandle;
  int32_t length = 0;
  int writeFailed = 0;
  OpenFailure openFailure = OpenFailure::None;
  int openErrno = 0;
  // A file opened for reading is read through a buffer: a load file of
  // one-byte segments would otherwise cost a system call for every byte of its
  // headers. pos is then the position of the next byte handed out.
  static constexpr int readAheadSize = 1 << 16;
  std::unique_ptr<uint8_t[]> readAhead;
  int readAheadAt = 0;   // the next byte to hand out
  int readAheadEnd = 0;  // how many bytes the buffer holds
  // A repaired file of one-byte segments would otherwise cost a system call
  // for every word. A write of gatheredLimit bytes or more goes to the system
  // at once, with the system's count; a device is written at once as well.
  static constexpr int writeBufferSize = 1 << 16;
  static constexpr int gatheredLimit = 16;
  std::unique_ptr<uint8_t[]> writeBuffer;
  int writeBufferEnd = 0;  // the bytes gathered, not yet written
};

}  // namespace file
