#pragma once
// The properties documents of the "RTMP" servers may carry a bare "&" in a value, which
// is not XML. escapeBareAmpersands writes every "&" that does not begin one of the five
// predefined entities (&amp; &lt; &gt; &quot; &apos;) or a character reference (&#65;
// &#x41;) as "&amp;"; those stay as written. Pure function: any thread.
#include <string>
#include <string_view>

namespace ztg::xml {

std::string escapeBareAmpersands(std::string_view text);

} // namespace ztg::xml
