# SPDX-License-Identifier: MIT
# Copyright (c) 2026 Corvane developers
"""The fault suite's loops, one module each (fault_suite.py runs them)."""
