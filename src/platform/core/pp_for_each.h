#pragma once
// Preprocessor helper: applies a macro to each argument of a list (up to 96 arguments).
// Used by the field-list and invokable-method macros.

#define ENGINE_PP_EXPAND(x) x
#define ENGINE_PP_EVAL0(...) __VA_ARGS__
#define ENGINE_PP_EVAL1(...) ENGINE_PP_EVAL0(ENGINE_PP_EVAL0(ENGINE_PP_EVAL0(__VA_ARGS__)))
#define ENGINE_PP_EVAL2(...) ENGINE_PP_EVAL1(ENGINE_PP_EVAL1(ENGINE_PP_EVAL1(__VA_ARGS__)))
#define ENGINE_PP_EVAL3(...) ENGINE_PP_EVAL2(ENGINE_PP_EVAL2(ENGINE_PP_EVAL2(__VA_ARGS__)))
#define ENGINE_PP_EVAL(...) ENGINE_PP_EVAL3(ENGINE_PP_EVAL3(ENGINE_PP_EVAL3(__VA_ARGS__)))

#define ENGINE_PP_PARENS ()
#define ENGINE_PP_FOR_EACH(macro, ctx, ...) \
  __VA_OPT__(ENGINE_PP_EVAL(ENGINE_PP_FOR_EACH_HELPER(macro, ctx, __VA_ARGS__)))
#define ENGINE_PP_FOR_EACH_HELPER(macro, ctx, a1, ...) \
  macro(ctx, a1) __VA_OPT__(ENGINE_PP_FOR_EACH_AGAIN ENGINE_PP_PARENS(macro, ctx, __VA_ARGS__))
#define ENGINE_PP_FOR_EACH_AGAIN() ENGINE_PP_FOR_EACH_HELPER
