// Error numbers and their texts. 0 is success and -2 a cancel by the user: neither has a text.
// Every other number has a Japanese/English pair in the string table; a number the table does not
// know gets "その他のエラー" / "Other Errors". Any thread may call.
#pragma once

#include "ErrorNumbers.h"

#include <QString>

#include <vector>

inline constexpr int kOtherErrorsJpId = 43271;

// The Japanese (odd) string id of a number's text: kOtherErrorsJpId when the number is not in the
// table, 0 for 0 and -2.
int ErrorTextId(int number);

// The text by the table and the language rule; empty for 0 and -2.
QString GetErrorText(int number);

// "Error.No.%04d": 501 gives "Error.No.0501", -4 gives "Error.No.-004".
QString ErrorCaption(int number);

// Every number of the table, in table order.
std::vector<int> ErrorNumbers();
