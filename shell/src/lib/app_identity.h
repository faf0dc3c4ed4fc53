#pragma once
// What the shell is called and where its page lives; fixed when the executable is built.

namespace coffermaster::shell {

inline constexpr char kProductName[] = "Coffermaster";
inline constexpr char kVersion[] = COFFERMASTER_VERSION;
inline constexpr char kApplicationId[] = "com.tovaluna.coffermaster";

/// The private scheme the embedded page is served under. It is not the `coffermaster` scheme,
/// which belongs to invitation links handed in by the operating system.
inline constexpr char kAssetScheme[] = "cmapp";
inline constexpr char kAssetHost[] = "localhost";
inline constexpr char kStartPage[] = "cmapp://localhost/index.html";

inline constexpr int kWindowWidth = 1280;
inline constexpr int kWindowHeight = 820;
inline constexpr int kWindowMinimumWidth = 960;
inline constexpr int kWindowMinimumHeight = 600;

} // namespace coffermaster::shell
