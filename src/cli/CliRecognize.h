#pragma once

namespace moque::cli {

// How standard input holds the address texts.
enum class Input {
    One,   // the whole input is one address text
    Many,  // the whole input is a pasted block of any number of addresses
    Lines, // every line is one address text, given as a JSON string
};

// Reads address text on standard input and prints what recognition makes of it
// as JSON (keys name, mobile, phone, province, city, district, address, zipcode).
// One and Many read at most 64 KB (a longer input is refused with exit code 1):
// One prints one object; Many cuts the block into its recipients and prints one
// object a line per recipient, in the order written (nothing for a blank input).
// With Lines every input line is one text given as a JSON string of at most
// 384 KB and every output line the object for it, in order, a line that is not
// one giving an empty object and exit code 1.
int recognizeAddresses(Input input);

} // namespace moque::cli
