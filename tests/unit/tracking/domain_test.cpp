#include "tracking/domain.h"

#include <gtest/gtest.h>

#include "platform/platform.h"

namespace tamrix::tracking {
namespace {

TEST(ExtractDomain, AnswersTheHostAsTheStandardSerialisesIt) {
  struct Case {
    std::string address;
    std::optional<std::string> domain;
  };
  const Case cases[] = {
      {"https://Example.COM:8080/path?q=1#f", "example.com"},
      {"https://www.example.com/", "www.example.com"},
      {"https://docs.example.com/a", "docs.example.com"},
      {"https://user:pw@host.org/", "host.org"},
      {"HTTP://EXAMPLE.COM", "example.com"},
      {"https://m\u00FCnchen.de/", "xn--mnchen-3ya.de"},
      {"https://xn--mnchen-3ya.de/", "xn--mnchen-3ya.de"},
      {"http://0x7f.1/", "127.0.0.1"},
      {"http://127.0.0.1:3000/", "127.0.0.1"},
      {"http://3232235777/", "192.168.1.1"},
      {"http://0300.0250.1.1/", "192.168.1.1"},
      {"http://[2001:DB8:0:0:0:0:0:1]:80/", "[2001:db8::1]"},
      {"http://[::ffff:1.2.3.4]/", "[::ffff:102:304]"},
      {"http://example.com./", "example.com."},
      {"  https://example.com/\t ", "example.com"},
      {"http:\\\\example.com\\a", "example.com"},
      {"https:example.com/x", "example.com"},
      {"https://ex%41mple.com/", "example.com"},
      // Other schemes keep their host as written: case and escapes stay.
      {"foo://Host.Example/x", "Host.Example"},
      {"foo://ho%41st/", "ho%41st"},
      {"foo://a%2fb/", "a%2fb"},
      {"foo://u@v@Host:99/p", "Host"},
      {"sc://\xF0\x9F\x98\x80/", "%F0%9F%98%80"},
      {"chrome-extension://abcdef/page.html", "abcdef"},
      // No host, or not an address at all.
      {"about:blank", std::nullopt},
      {"file:///etc/passwd", std::nullopt},
      {"mailto:a@b.c", std::nullopt},
      {"not an address", std::nullopt},
      {"", std::nullopt},
      {"https://", std::nullopt},
      // Hosts the standard refuses.
      {"http://256.256.256.256/", std::nullopt},
      {"http://1.2.3.4.5/", std::nullopt},
      {"https://exa mple.com/", std::nullopt},
      {"https://a<b.com/", std::nullopt},
      {"http://[1::2::3]/", std::nullopt},
      {"http://[1.2.3.4]/", std::nullopt},
      {"foo://a b/", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(extract_domain(c.address), c.domain) << c.address;
}

TEST(ExtractDomain, InvalidUtf8NeverThrows) {
  EXPECT_NO_THROW(extract_domain("https://\xFF\xFE.example/"));
  EXPECT_EQ(extract_domain("https://ok.example/\xFF"), "ok.example");
}

// An address bar shows "example.com/x" for an http page too: the rules made
// it "https://example.com/x", a scheme the page never had. Stored as shown,
// it must still name its domain, and nothing else may pass for an address.
TEST(AddressDomain, AnAddressShownWithoutItsSchemeKeepsNoneAndStillNamesItsDomain) {
  struct Case {
    std::string field_text;
    std::optional<std::string> address;
    std::optional<std::string> domain;
  };
  const Case cases[] = {
      {"http://example.com/a", "http://example.com/a", "example.com"},
      {"https://Example.com/a", "https://Example.com/a", "example.com"},
      {"example.com/a?q=1", "example.com/a?q=1", "example.com"},
      {"127.0.0.1:8000/start", "127.0.0.1:8000/start", "127.0.0.1"},
      {"www.example.com", "www.example.com", "www.example.com"},
      {"search words", std::nullopt, std::nullopt},
      {"a b.c", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field_text);
    const auto address = platform::address_from_field_text(c.field_text);
    EXPECT_EQ(address, c.address);
    if (address) EXPECT_EQ(address_domain(*address), c.domain);
  }
  EXPECT_EQ(address_domain("about:blank"), std::nullopt);
  EXPECT_EQ(address_domain("file:///tmp/x.html"), std::nullopt);
}

}  // namespace
}  // namespace tamrix::tracking
