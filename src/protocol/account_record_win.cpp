/*
 * Sends an account record to the hall as one synchronous WM_COPYDATA and returns the hall's
 * answer.
 */
#include "protocol/account_record_win.h"

#include <vector>

#include "protocol/account_record.h"

namespace verev::protocol {

LRESULT SendAccountRecord(HWND hall, HWND sender, u16view record) {
  if (!hall) return 0;
  // SendMessageW returns only after the hall has handled the message, so this local block lives
  // long enough.
  std::vector<std::uint8_t> bytes = AccountRecordBytes(record);
  COPYDATASTRUCT data{};
  data.dwData = 0;
  data.cbData = static_cast<DWORD>(bytes.size());
  data.lpData = bytes.data();
  return ::SendMessageW(hall, WM_COPYDATA, reinterpret_cast<WPARAM>(sender), reinterpret_cast<LPARAM>(&data));
}

}  // namespace verev::protocol
