#pragma once

namespace moque::cli {

// Reads address text on standard input and prints what recognition makes of it
// as JSON (keys name, mobile, phone, province, city, district, address, zipcode).
// The whole input is one text of at most 64 KB (a longer one is refused with
// exit code 1); with lines, every input line is one text given as a JSON string
// of at most 384 KB and every output line the object for it, in order, a line
// that is not one giving an empty object and exit code 1.
int recognizeAddresses(bool lines);

} // namespace moque::cli
